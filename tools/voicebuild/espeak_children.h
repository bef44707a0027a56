#pragma once
// How the voice builder starts espeak-ng. A voice build starts it tens of thousands of times, and
// the start is most of a short rendering's cost: the loader maps the sound servers' client
// libraries, and espeak-ng reads every voice file of its data folder to find the one it is given.
// So the children run with a stand-in for the audio library (espeak_noaudio.c) and a data folder
// of links that holds the voice's own files only, once a probe has shown that they render the same
// bytes that way.
#include "tools/voicebuild/child_process.h"

#include <string>

namespace tessivane::voicebuild {

// The data folder espeak-ng reports ("Data at: ..."), or empty when it cannot be run.
std::string espeakDataFolder();

// The environment for espeak-ng children rendering with `voice` (as given to -v: a path under the
// data folder's lang/, with an optional "+variant"); empty where the probe finds a difference or
// the stand-ins are missing, so the children then run as they are installed.
const ChildOptions &espeakChildOptions(const std::string &voice);

// The same, with the shortcuts chosen by hand (tests): the stand-in library, the data folder.
ChildOptions espeakChildOptionsWith(const std::string &voice, bool library, bool dataFolder,
                                    std::string &folder);

} // namespace tessivane::voicebuild
