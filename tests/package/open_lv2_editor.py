#!/usr/bin/env python3
"""Opens an LV2 bundle's X11 editor as a host shows it, in a window of its own on $DISPLAY, and
closes it again; exits with 1 when the editor does not open.
    open_lv2_editor.py EDITOR_MODULE.so PLUGIN_URI"""
import ctypes as c
import os
import sys

UI_PARENT = b"http://lv2plug.in/ns/extensions/ui#parent"


class Feature(c.Structure):
    _fields_ = [("URI", c.c_char_p), ("data", c.c_void_p)]


WRITE = c.CFUNCTYPE(None, c.c_void_p, c.c_uint32, c.c_uint32, c.c_uint32, c.c_void_p)
INSTANTIATE = c.CFUNCTYPE(c.c_void_p, c.c_void_p, c.c_char_p, c.c_char_p, WRITE, c.c_void_p,
                          c.POINTER(c.c_void_p), c.POINTER(c.POINTER(Feature)))
CLEANUP = c.CFUNCTYPE(None, c.c_void_p)


class Descriptor(c.Structure):
    _fields_ = [("URI", c.c_char_p), ("instantiate", INSTANTIATE), ("cleanup", CLEANUP),
                ("port_event", c.c_void_p), ("extension_data", c.c_void_p)]


def main(module_path, plugin_uri):
    x11 = c.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = c.c_void_p
    x11.XOpenDisplay.argtypes = [c.c_char_p]
    x11.XDefaultRootWindow.restype = c.c_ulong
    x11.XDefaultRootWindow.argtypes = [c.c_void_p]
    x11.XCreateSimpleWindow.restype = c.c_ulong
    x11.XCreateSimpleWindow.argtypes = [c.c_void_p, c.c_ulong, c.c_int, c.c_int, c.c_uint,
                                        c.c_uint, c.c_uint, c.c_ulong, c.c_ulong]
    x11.XMapWindow.argtypes = [c.c_void_p, c.c_ulong]
    x11.XSync.argtypes = [c.c_void_p, c.c_int]
    x11.XDestroyWindow.argtypes = [c.c_void_p, c.c_ulong]
    x11.XCloseDisplay.argtypes = [c.c_void_p]
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("open_lv2_editor: cannot open the display")
    window = x11.XCreateSimpleWindow(display, x11.XDefaultRootWindow(display), 0, 0, 720, 344,
                                     0, 0, 0)
    x11.XMapWindow(display, window)
    x11.XSync(display, 0)

    module = c.CDLL(module_path)
    module.lv2ui_descriptor.restype = c.POINTER(Descriptor)
    module.lv2ui_descriptor.argtypes = [c.c_uint32]
    descriptor = module.lv2ui_descriptor(0)
    if not descriptor:
        sys.exit("open_lv2_editor: %s describes no editor" % module_path)
    parent = Feature(UI_PARENT, window)
    features = (c.POINTER(Feature) * 2)(c.pointer(parent), None)
    widget = c.c_void_p()
    ignore_writes = WRITE(lambda *_: None)
    bundle = (os.path.dirname(os.path.abspath(module_path)) + "/").encode()
    editor = descriptor.contents.instantiate(descriptor, plugin_uri.encode(), bundle,
                                             ignore_writes, None, c.byref(widget), features)
    if not editor:
        sys.exit("open_lv2_editor: the editor of %s did not open" % module_path)
    x11.XSync(display, 0)
    descriptor.contents.cleanup(editor)
    x11.XDestroyWindow(display, window)
    x11.XCloseDisplay(display)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
