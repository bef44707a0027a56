/*
 * Checks that the module factory turns each of seven kind names into an object of the matching
 * class.
 */
#include <gtest/gtest.h>

#include "engine/module_registry.h"
#include "modules/signal/coder.h"
#include "modules/signal/consigne.h"
#include "modules/signal/phosync.h"
#include "modules/signal/resampler.h"
#include "modules/signal/silence.h"
#include "modules/signal/viseme.h"
#include "modules/signal/volume.h"
#include "support/capture_trace.h"

using namespace tessivane;

namespace {

// The dynamic_cast gives null for a null module as well as for one of another class, so either
// makes the check fail. The module is destroyed on return.
template <class M> bool creates(const char *kind, const Reporter &engine) {
    ModulePtr module = createModule(kind, &engine);
    return dynamic_cast<M *>(module.get()) != nullptr;
}

} // namespace

TEST(SignalRegistry, EveryKindIsBuiltIn) {
    test::CaptureTrace trace;
    // engine is given the address of trace, so trace is declared first and outlives it.
    Reporter engine(&trace, 1, nullptr, "TessivaneEngine");
    EXPECT_TRUE(creates<ConsigneModule>("consigne", engine));
    EXPECT_TRUE(creates<CoderModule>("coder", engine));
    EXPECT_TRUE(creates<ResamplerModule>("resampler", engine));
    EXPECT_TRUE(creates<VolumeModule>("volume", engine));
    EXPECT_TRUE(creates<PhoSyncModule>("phosync", engine));
    EXPECT_TRUE(creates<VisemeModule>("viseme", engine));
    EXPECT_TRUE(creates<SilenceModule>("silence", engine));
}
