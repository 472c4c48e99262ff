// One plug-in instance driven through the binary interface the way a DAW drives it, with the
// host's answers to the plug-in's calls and a record of what the plug-in asked for.
#pragma once

#include <cstdint>
#include <memory>
#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "host/PluginLibrary.h"
#include "host/VstEventList.h"
#include "platform/vst/AEffect.h"

struct HostOptions {
    VstIntPtr hostVersion = 2400;  // the answer to audioMasterVersion
    // Whether automation and edit calls are recorded for automations(), beginEdits() and
    // endEdits(). Recording locks and grows a list: a live host turns it off, since the plug-in
    // automates from its audio thread when a MIDI controller moves a parameter.
    bool recordRequests = true;
};

struct AutomationEvent {
    VstInt32 index;
    float value;
};

class HostedPlugin {
public:
    // Null with a reason in error when the binary does not load, creates no instance or the
    // instance is not a VST 2.4 effect.
    static std::unique_ptr<HostedPlugin> load(const std::string& path, std::string& error,
                                              const HostOptions& options = {});
    // Sends effClose, after which the plug-in has deleted itself, then unloads the binary.
    ~HostedPlugin();

    HostedPlugin(const HostedPlugin&) = delete;
    HostedPlugin& operator=(const HostedPlugin&) = delete;

    AEffect* effect() { return instance; }
    const std::string& libraryPath() const { return library->path(); }
    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
                       void* ptr = nullptr, float opt = 0);

    // State
    void open();
    void setSampleRate(float rate);
    void setBlockSize(int frames);
    void resume();
    void suspend();

    // Parameters
    std::string paramName(int index);
    std::string paramLabel(int index);
    std::string paramDisplay(int index);
    float getParameter(int index);
    void setParameter(int index, float value);

    // Programs
    std::string programName();
    std::string programNameIndexed(int index);  // empty when the plug-in has no such program
    VstInt32 program();
    void setProgram(int index);
    // Of the current program, cut to the 23 characters the interface's names hold.
    void setProgramName(const std::string& name);

    // Identity
    std::string effectName();
    std::string vendorString();
    std::string productString();
    VstIntPtr canDo(const std::string& feature);

    // Events and audio
    void sendEvents(const std::vector<VstMidiEvent>& events);
    static VstMidiEvent midiEvent(int deltaFrames, unsigned char status, unsigned char data1,
                                  unsigned char data2);
    void process(float** inputs, float** outputs, int frames);

    // The editor window. Its size is null when the plug-in has none; open takes the system's
    // parent window (an X11 window id on Linux) or null for the plug-in's offscreen window.
    std::optional<ERect> editorRect();
    bool openEditor(void* parent);
    void idleEditor();
    void closeEditor();
    // The open editor's pixels as 0xAARRGGBB, top row first, through our vendor-specific call;
    // empty when the plug-in cannot give them.
    std::vector<std::uint32_t> editorPixels(int& width, int& height);
    // Whether the editor shows its voice lamp from its next opening on, through our other
    // vendor-specific call, whatever the plug-in's settings file says; other plug-ins ignore it.
    void chooseVoiceLamp(bool shown);

    // The record audioMasterGetTime answers with; none makes it answer 0. Set on the thread that
    // calls process, between blocks: the plug-in reads it there, and nothing locks it.
    void setTimeInfo(std::optional<VstTimeInfo> info);

    // What the plug-in asked of the host so far.
    std::vector<AutomationEvent> automations();
    std::vector<VstInt32> beginEdits();
    std::vector<VstInt32> endEdits();
    int wantMidiRequests();
    int timeInfoRequests();
    VstIntPtr lastTimeInfoFlags();

private:
    HostedPlugin(std::unique_ptr<PluginLibrary> pluginLibrary, const HostOptions& hostOptions);

    static VstIntPtr hostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                  VstIntPtr value, void* ptr, float opt);
    VstIntPtr answer(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);
    std::string text(VstInt32 opcode, VstInt32 index = 0);

    std::unique_ptr<PluginLibrary> library;  // first member, so unloaded after everything else
    HostOptions options;
    AEffect* instance = nullptr;

    // The list handed to effProcessEvents, valid until the next call.
    VstEventList eventList;

    // The plug-in may call back from any thread, its audio thread among them: what the callback
    // answers or counts is atomic, and only the recorded lists are locked.
    std::atomic<float> sampleRate{44100.0f};
    std::atomic<VstInt32> blockSize{1024};
    std::optional<VstTimeInfo> timeInfo;
    std::atomic<int> wantMidiCount{0};
    std::atomic<int> timeInfoCount{0};
    std::atomic<VstIntPtr> timeInfoFlags{0};
    std::mutex lock;
    std::vector<AutomationEvent> automationEvents;
    std::vector<VstInt32> beginEditIndices;
    std::vector<VstInt32> endEditIndices;
};
