#pragma once

namespace tessivane {

class ProcessingModule;

// The shared callback interface through which rule engines, the transcription parser's
// enumeration and file readers call back into their module. Each caller documents what its
// three arguments carry (a count travels as an intptr_t cast to a pointer).
class Callback {
public:
    virtual ~Callback() = default;
    virtual int call(void *a, void *b, void *c) = 0;
};

// Binds a module and a plain function; the function receives the module first.
class ModuleCallback : public Callback {
public:
    using Function = int (*)(ProcessingModule *module, void *a, void *b, void *c);

    ModuleCallback(ProcessingModule *module = nullptr, Function function = nullptr)
        : module(module), function(function) {}

    int call(void *a, void *b, void *c) override {
        return function ? function(module, a, b, c) : 0;
    }

    ProcessingModule *module;
    Function function;
};

} // namespace tessivane
