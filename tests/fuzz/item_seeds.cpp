// Writes the seeds of the item fuzz targets with the engine's own serialiser: one file per item
// type (every field away from its default where it has one) and a few streams of several items.
// items/<name> holds the envelopes alone; engine_items/<name> starts with the control byte of
// that target (chunk size, output kind).
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "kernel/items/items.h"
#include "kernel/items/serialize.h"

using namespace tessivane;

namespace {

// Builds the items in a fixed order, which is also their order in the streams that main writes.
// The vector owns them. Where an item holds an array filled by hand, its count is a separate field
// that must be kept equal to the allocated length.
std::vector<std::unique_ptr<Item>> everyType() {
    std::vector<std::unique_ptr<Item>> items;
    auto txt = std::make_unique<TxtItem>();
    txt->text.set("Le train de 8 h 15.");
    txt->encoding = 11;
    items.push_back(std::move(txt));
    auto pho = std::make_unique<PhoItem>();
    pho->label.set("a");
    pho->index = 3;
    pho->phonemeClass = 1;
    pho->subclass = 2;
    pho->flags = 4;
    // Must match the allocation on the next line and the two segments filled after it; a new
    // segment means changing all three places.
    pho->segmentCount = 2;
    pho->segments = allocateArray<PhoSegment>(2);
    pho->segments[0] = {1, 40, 5, 0};
    pho->segments[1] = {-1, 60, -3, 1};
    pho->samples = 1200;
    const int32_t pitch[] = {100, 110, 120};
    const uint8_t voicing[] = {1, 1, 0};
    // The single count 3 covers both arrays, so pitch and voicing must have the same number of
    // entries.
    pho->addPitchPoints(3, pitch, voicing);
    items.push_back(std::move(pho));
    auto sil = std::make_unique<SilItem>();
    sil->duration = 300;
    sil->percent = 50;
    sil->silType = 1;
    items.push_back(std::move(sil));
    auto sig = std::make_unique<SigItem>();
    // Includes both ends of the 16-bit range, 32767 and -32768, so a sign or width mistake in
    // serialising would show in the bytes.
    const int16_t samples[] = {0, 1000, -1000, 32767, -32768, 5};
    sig->appendSamples(samples, 6, 0);
    sig->frequency = 24000;
    items.push_back(std::move(sig));
    auto fac = std::make_unique<UacFacItem>();
    fac->offSig = 10;
    fac->lg = 20;
    // Three counts go with three arrays: nbTAg with marks, nbTSg with targetsSg and nbTSd with
    // targetsSd.
    fac->nbTAg = 1;
    fac->marks = allocateArray<UacMark>(1);
    fac->marks[0] = {1, 2, 1};
    fac->nbTSg = 1;
    fac->targetsSg = allocateArray<UacTarget>(1);
    fac->targetsSg[0] = {1, 2, 3};
    fac->nbTSd = 1;
    fac->targetsSd = allocateArray<UacTarget>(1);
    fac->targetsSd[0] = {4, 5, 6};
    items.push_back(std::move(fac));
    auto pol = std::make_unique<UacIdPolItem>();
    pol->ID = 7;
    pol->idCount = 2;
    pol->tabID = allocateArray<int32_t>(2);
    pol->tabID[0] = 1;
    pol->tabID[1] = 2;
    items.push_back(std::move(pol));
    auto groupe = std::make_unique<GroupeItem>();
    groupe->flagGroupe = 1;
    items.push_back(std::move(groupe));
    auto sgm = std::make_unique<SgmItem>();
    sgm->code = SGM_PHR;
    sgm->number = 2;
    items.push_back(std::move(sgm));
    auto lngst = std::make_unique<LngstItem>();
    lngst->encoding = 11;
    lngst->word.set("train");
    lngst->lemma.set("train");
    lngst->tag.set("NCms");
    lngst->xsc.set("t R E~");
    lngst->inputText.set("train");
    lngst->pronType = 1;
    items.push_back(std::move(lngst));
    auto options = std::make_unique<OptionsItem>();
    options->accentuation = 1;
    options->pauses = 0;
    items.push_back(std::move(options));
    auto word = std::make_unique<PtmWordItem>();
    word->text.set("mot");
    items.push_back(std::move(word));
    auto sepr = std::make_unique<PtmSeprItem>();
    sepr->text.set(", ");
    items.push_back(std::move(sepr));
    auto marker = std::make_unique<MarkerItem>();
    marker->name.set("m1");
    marker->kind = 2;
    items.push_back(std::move(marker));
    auto rate = std::make_unique<RateItem>();
    rate->mode = 1;
    rate->value1 = 1.25f;
    items.push_back(std::move(rate));
    auto pitchItem = std::make_unique<PitchItem>();
    pitchItem->mode = 1;
    pitchItem->value1 = 1.1f;
    items.push_back(std::move(pitchItem));
    auto prosody = std::make_unique<ProsodyItem>();
    prosody->duration = 2000;
    prosody->pointCount = 2;
    prosody->points = allocateArray<ProsodyPoint>(2);
    prosody->points[0] = {0, 20.0f, 1};
    prosody->points[1] = {100, 2.0f, 2};
    items.push_back(std::move(prosody));
    auto volume = std::make_unique<VolumeItem>();
    volume->value = 2.0f;
    items.push_back(std::move(volume));
    auto audio = std::make_unique<AudioItem>();
    audio->src.set("http://example.org/bell.wav");
    audio->clipBegin = 1000;
    items.push_back(std::move(audio));
    auto raw = std::make_unique<RawItem>();
    raw->rawType = 1;
    raw->size = 3;
    raw->data = allocateArray<uint8_t>(3);
    items.push_back(std::move(raw));
    auto ids = std::make_unique<IdsItem>();
    // The ids go in through addId, so no count is set by hand here, unlike the idCount and tabID
    // pair above.
    ids->action = 1;
    ids->addId(5);
    ids->addId(9);
    items.push_back(std::move(ids));
    auto timbre = std::make_unique<TimbreItem>();
    timbre->value = 0.9f;
    items.push_back(std::move(timbre));
    auto enr = std::make_unique<EnrItem>();
    enr->value.set("value");
    items.push_back(std::move(enr));
    auto sayAs = std::make_unique<SayAsItem>();
    sayAs->interpretAs = 1;
    sayAs->sayAs.set("date");
    sayAs->format.set("dmy");
    items.push_back(std::move(sayAs));
    auto lexicon = std::make_unique<LexiconItem>();
    lexicon->uri.set("http://example.org/lex.pls");
    lexicon->id = 0;
    items.push_back(std::move(lexicon));
    auto lookup = std::make_unique<LookupItem>();
    lookup->id = 0;
    items.push_back(std::move(lookup));
    auto checksum = std::make_unique<ChecksumItem>();
    // This value is above 0x7FFFFFFF, so it sets the top bit of a 32-bit field.
    checksum->crc = 0xDEADBEEF;
    items.push_back(std::move(checksum));
    auto language = std::make_unique<LanguageItem>();
    language->languageCode = 44;
    language->countryCode = 840;
    items.push_back(std::move(language));
    auto viseme = std::make_unique<VisemeItem>();
    viseme->visemeType = 3;
    viseme->samples = 480;
    items.push_back(std::move(viseme));
    return items;
}

// Writes one seed file, replacing an older one of the same path, with the control byte, if there
// is one, ahead of the serialised bytes. If the file can't be opened the whole program ends with
// status 1, and the seeds already written stay.
void save(const std::filesystem::path &path, char control, const GrowableBuffer &bytes) {
    // Existing directories are no error, so each call can do this without a check; a real failure
    // throws.
    std::filesystem::create_directories(path.parent_path());
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) {
        perror(path.c_str());
        exit(1);
    }
    // Zero means no control byte, which is how the items seeds stay bare envelopes. A control byte
    // of value 0 therefore can't be asked for through this function.
    if (control)
        fputc(control, f);
    fwrite(bytes.data, 1, bytes.length, f);
    fclose(f);
}

} // namespace

// Takes the corpus directory as its one argument and returns 2 when the argument count is wrong.
// Each item is serialised on its own and again into a common stream, and the results go under
// items and engine_items.
int main(int argc, char **argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s CORPUS-DIRECTORY\n", argv[0]);
        return 2;
    }
    const std::filesystem::path root = argv[1];
    std::vector<std::unique_ptr<Item>> items = everyType();
    // Declared outside the loop because it gathers the envelopes of successive items, while the
    // buffer inside the loop starts empty for each item and so holds a single envelope.
    GrowableBuffer all;
    for (const auto &item : items) {
        GrowableBuffer one;
        writeItem(one, *item);
        writeItem(all, *item);
        // The type name is the file name, so two items of one type in the list would leave only
        // the later one's seed on disk.
        std::string name = getItemTypeName(item->type);
        save(root / "items" / name, 0, one);
        save(root / "engine_items" / name, 0x7F, one);
    }
    // Saved after the loop, once the stream holds the whole list; inside it, the file would be
    // rewritten with each partial stream.
    save(root / "items" / "all", 0, all);
    save(root / "engine_items" / "all-in-chunks-of-5", 4, all);
    // The constant 255 doesn't fit a signed char, hence the cast. Where char is signed it becomes
    // -1, which still counts as a control byte in save, and fputc turns it back into the byte
    // 0xFF.
    save(root / "engine_items" / "all-as-samples", static_cast<char>(0xFF), all);
    return 0;
}
