#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

namespace tessivane {

class ProcessingModule;

// The shared callback interface through which rule engines, the transcription parser's
// enumeration and file readers call back into their module. Each caller documents what its
// three arguments carry; SequenceVisitor types them for sequence enumerations.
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

// The callback of a phoneme-sequence enumeration, typed: visit receives the sequence, its length
// and the enumeration's user data. Its result stops the enumeration when nonzero.
class SequenceVisitor : public Callback {
public:
    virtual int visit(const int32_t *sequence, size_t length, void *userData) = 0;

    int call(void *a, void *b, void *c) final {
        return visit(static_cast<const int32_t *>(a),
                     static_cast<size_t>(reinterpret_cast<intptr_t>(b)), c);
    }
    // How an enumeration hands a sequence to any callback.
    static int send(Callback &callback, int32_t *sequence, size_t length, void *userData) {
        return callback.call(sequence, reinterpret_cast<void *>(static_cast<intptr_t>(length)),
                             userData);
    }
};

// A sequence visitor bound to a member function of its module, which receives the sequence and
// the enumeration's user data as the type U the module hands to the enumeration
// (TranscriptionParser::enumerate checks that type), so that no module casts a length or its
// data through void*. Unbound, or without user data, it visits nothing.
template <class M, class U> class MemberSequenceVisitor : public SequenceVisitor {
public:
    using Method = int (M::*)(std::span<const int32_t> sequence, U &user);

    MemberSequenceVisitor(M *module = nullptr, Method method = nullptr)
        : module(module), method(method) {}

    int visit(const int32_t *sequence, size_t length, void *userData) override {
        if (!module || !method || !userData)
            return 0;
        return (module->*method)(std::span<const int32_t>(sequence, length),
                                 *static_cast<U *>(userData));
    }

private:
    M *module;
    Method method;
};

// A sequence visitor over a callable taking (sequence, length, userData).
template <class F> class SequenceFunction : public SequenceVisitor {
public:
    explicit SequenceFunction(F function) : function(std::move(function)) {}
    int visit(const int32_t *sequence, size_t length, void *userData) override {
        return function(sequence, length, userData);
    }

private:
    F function;
};

} // namespace tessivane
