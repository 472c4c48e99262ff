// The sound `marlune play` keeps between runs: the plug-in's whole bank and its current program,
// in a bank file of format version 2, the version that records the current program.
#pragma once

#include <ctime>
#include <string>

class HostedPlugin;

// $XDG_CONFIG_HOME/marlune/standalone.fxb, or ~/.config/marlune/standalone.fxb where
// XDG_CONFIG_HOME is unset or not an absolute path; empty when HOME is not set either.
std::string standaloneStatePath();

// Gives the plug-in the bank and selects the program the file records (a version 1 bank records
// none: the current program stays). False with a reason in error, naming the file, when it cannot
// be read, is no bank, or does not fit the plug-in; nothing reaches the plug-in then.
bool restoreState(HostedPlugin& plugin, const std::string& path, std::string& error);
// Moves a file that restoreState could not take out of the way before anything replaces it: to
// "standalone.fxb.damaged-20250131-142059" beside it, stamped with now in local time, so that the
// musician can tell when it happened; "-2", "-3" and on follow the stamp when that name is taken.
// Nothing already there is ever replaced. The new name in aside; false with a reason in error,
// the file where it was.
bool setStateAside(const std::string& path, std::time_t now, std::string& aside,
                   std::string& error);
// Makes the folder when it is missing. Written under a temporary name and renamed over the file
// once complete, so that a failed write leaves the old file as it was.
bool saveState(HostedPlugin& plugin, const std::string& path, std::string& error);
