/*
 * Turns the phonemes of a group into a unit selection. init() loads the unit matrix, phoneme
 * costs, weights, cost model and forbidden diphones, and must succeed before items arrive. An
 * opening GROUPE item starts a group, PHO items receive feature objects as they come in, and the
 * closing GROUPE builds the targets, runs the search and then releases the group's items. The
 * inGroup flag and phonemeCount carry that state between calls; flush() and purge() reset it.
 */
#include "modules/select/select.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "kernel/text/language_tag.h"

namespace tessivane {

namespace {

constexpr size_t COST_LINE_SIZE = 100;
constexpr size_t FORBIDDEN_LINE_SIZE = 200;

// A decimal number of 1 to maxDigits digits and nothing else; -1 when it is not one.
int64_t decimal(const char *text, size_t length, size_t maxDigits) {
    // The digit limit also prevents overflow: callers allow at most 10 digits, far below the
    // 64-bit range.
    if (length == 0 || length > maxDigits)
        return -1;
    int64_t value = 0;
    for (size_t i = 0; i < length; ++i) {
        // The cast matters because std::isdigit is undefined for negative char values. Signs and
        // spaces are refused as well, so "-1" is not a number here.
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

} // namespace

SelectModule::SelectModule(const Reporter *owner) : ProcessingModule(owner), metaTable(this) {}

// The fifo belongs to the node, which the chain destroys first: its links release what remains.
SelectModule::~SelectModule() {
    releaseParts();
    forbidden.reset();
    matrix.reset();
    costs.reset();
    model.extractor.reset();
    model.costFunction.reset();
    if (metaTable.table)
        releasePhonemesMeta(metaTable);
}

void PhonemeCostTable::load(const char *path) {
    if (loaded)
        throwError(ERR_MISUSE);
    ConfigFile file(owner, true);
    file.open(path);
    char line[COST_LINE_SIZE];
    while (file.readLine(nullptr, line, sizeof line, CONFIG_ALL) > 0) {
        char name[5] = {0};
        int cost = 0;
        // A name longer than four characters fails here too: for "abcde 3", %4s takes "abcd" and
        // %d then stops at "e", leaving one field.
        if (std::sscanf(line, "%4s %d", name, &cost) != 2)
            fail(owner, ERR_CONFIG,
                 "incorrect number of fields in file '%s', waiting 2 field : phoneme, cost", path);
        if (!phonemes || phonemes->getPhonemeIndex(name) < 0)
            fail(owner, ERR_CONFIG, "Phoneme '%s' found in file '%s' is unknown", name, path);
        // Costs are stored in file order and getCost() reads them by phoneme index, so the file
        // has to list the phonemes in index order.
        costs.push_back(cost);
    }
    file.close();
    const int32_t expected = phonemes ? phonemes->getCount() : 0;
    if (costs.empty() || static_cast<int32_t>(costs.size()) != expected)
        fail(owner, ERR_CONFIG, "incorrect number of phonemes in file '%s', waiting %d phonemes",
             path, expected);
    // Set last, so after a failed load getCost() keeps refusing.
    loaded = true;
}

int32_t PhonemeCostTable::getCost(int index) const {
    if (!loaded || index < 0 || index >= static_cast<int>(costs.size()))
        throwError(ERR_MISUSE);
    return costs[static_cast<size_t>(index)];
}

// Accepts "x_y_z", "y_z" or a plain number, and packs x into the top 8 bits, y into the middle 16
// and z into the low 8. "2_3" becomes 2 * 256 + 3 = 515, the same id as "515", and "1_2_3" becomes
// 16777731. Since y and plain numbers start at 1, a valid id is nonzero and 0 can signal a format
// error.
uint32_t ForbiddenDiphones::parseId(const char *token) {
    const char *first = std::strchr(token, '_');
    if (first) {
        const char *second = std::strchr(first + 1, '_');
        if (second) {
            if (std::strchr(second + 1, '_'))
                return 0;
            int64_t x = decimal(token, static_cast<size_t>(first - token), 3);
            int64_t y = decimal(first + 1, static_cast<size_t>(second - first - 1), 5);
            int64_t z = decimal(second + 1, std::strlen(second + 1), 3);
            if (x < 0 || x > 255 || y < 1 || y > 65535 || z < 0 || z > 255)
                return 0;
            return (static_cast<uint32_t>(x) << 24) | (static_cast<uint32_t>(y) << 8) |
                   static_cast<uint32_t>(z);
        }
        int64_t y = decimal(token, static_cast<size_t>(first - token), 5);
        int64_t z = decimal(first + 1, std::strlen(first + 1), 3);
        if (y < 1 || y > 65535 || z < 0 || z > 255)
            return 0;
        return (static_cast<uint32_t>(y) << 8) | static_cast<uint32_t>(z);
    }
    int64_t value = decimal(token, std::strlen(token), 10);
    // Plain numbers stop at 31 bits, whereas the three-field form reaches higher ids once x is 128
    // or more.
    if (value < 1 || value > 2147483647)
        return 0;
    return static_cast<uint32_t>(value);
}

void ForbiddenDiphones::load(const char *path) {
    if (loaded)
        fail(owner, ERR_MISUSE, "Forbidden diphones are already loaded");
    // Without a file the list stays empty, contains() answers 0, and a later load() is still
    // allowed.
    if (!path)
        return;
    // Set before reading, so a load that fails part way can't be repeated on this object.
    loaded = true;
    ConfigFile file(owner, true);
    file.open(path);
    char line[FORBIDDEN_LINE_SIZE];
    while (file.readLine(nullptr, line, sizeof line, CONFIG_ALL) > 0) {
        // Truncation at 20 characters can't make a bad token valid, because the longest accepted
        // form, such as "255_65535_255", has 13.
        char token[21] = {0};
        if (std::sscanf(line, "%20s", token) != 1)
            fail(owner, ERR_CONFIG,
                 "Incorrect number of fields in file '%s', waiting 1 field : diphone id", path);
        uint32_t id = parseId(token);
        if (id == 0)
            fail(owner, ERR_CONFIG, "Incorrect diphone id format : '%s' in file '%s", token, path);
        ids.push_back(id);
    }
    file.close();
    // Sorted, for the binary search of the pairs the direct index lets through.
    std::sort(ids.begin(), ids.end());
    present.assign(FILTER_BITS / 64, 0);
    // One bit per key, 64 to a word: key 130 is bit 2 of word 2. Duplicate ids just set the same
    // bit again.
    for (uint32_t id : ids)
        present[filterKey(id) / 64] |= uint64_t{1} << (filterKey(id) % 64);
}

int ForbiddenDiphones::contains(uint32_t id) const {
    // Nearly every candidate pair the selection weighs is allowed: one bit answers for it.
    const uint32_t key = filterKey(id);
    if (present.empty() || !(present[key / 64] >> (key % 64) & 1))
        return 0;
    // Different ids may share a key, so a set bit means "perhaps" and the sorted list decides. A
    // clear bit is final.
    return std::binary_search(ids.begin(), ids.end(), id) ? 1 : 0;
}

// Translates an allocation failure into the module's own error; other exceptions pass through
// unchanged.
template <class F> void SelectModule::guardMemory(F &&body) {
    try {
        body();
    } catch (const std::bad_alloc &) {
        throwError(codeOfCaught(this));
    }
}

void SelectModule::init() {
    guardMemory([&] { initModule(); });
}

void SelectModule::initModule() {
    phonemes = &getPhonemeList();
    if (const char *metaFile = getFileParamOptional("phonemes_meta"))
        loadPhonemesMeta(metaTable, metaFile);
    const bool paged = getBoolParamDefault("pagedFileMapping", 0) != 0;
    const char *axm = getFileParam("axm");
    matrix = makeOwned<DicoMatrix>(this);
    // The matrix must be open before its type, language and stride are used below to choose and
    // check the cost model.
    matrix->open(axm, paged);
    costs = makeOwned<PhonemeCostTable>(this, phonemes);
    costs->load(getFileParam("cout.phonemes"));
    weights.ccAlpha = getIntParam("cout.cc.alpha");
    weights.coefAD = getIntParam("cout.COEF_AD.alpha");
    weights.coefAL = getIntParam("cout.COEF_AL.alpha");
    weights.coefTM = getIntParam("cout.COEF_TM.alpha");
    weights.coefPA = getIntParam("cout.COEF_PA.alpha");
    weights.coefPS = getIntParam("cout.COEF_PS.alpha");
    weights.coefSS = getIntParam("cout.COEF_SS.alpha");
    weights.ccMoy = getIntParam("cout.cc.moy");
    weights.ccSigma = getIntParam("cout.cc.sigma");
    weights.ccMin = getIntParam("cout.cc.min");
    showEnr = getBoolParamDefault("showEnr", 0);
    ignoreEmphasis = getBoolParamDefault("ignoreEmphasis", 0);

    const int type = matrix->getType();
    const LanguageTag &language = matrix->getLanguage();
    const char *tagText = language.tagText() ? language.tagText() : "";
    if (type == DICO_DIPHONE)
        reportWarning("Using a Diphone dictionary, rate and duration value will use computed "
                      "duration");
    CostModelChoice choice = createCostModel(type, language, this, &weights, phonemes, model);
    if (choice == COST_MODEL_LANGUAGE)
        fail(this, ERR_MISUSE, "language (%s) not supported file %s line %d", tagText, __FILE__,
             __LINE__);
    if (type == DICO_SPC || type == DICO_SNF) {
        std::unique_ptr<UnitDescriptor> descriptor = createUnitDescriptor(language, type);
        if (!descriptor)
            fail(this, ERR_MISUSE, "language (%s) not supported file %s line %d", tagText, __FILE__,
                 __LINE__);
        // A duration of 1 from either side is taken as the sign that the dictionary has no
        // durations; it leads to a warning, not a failure.
        if (descriptor->getTargetLeftDuration(nullptr) == 1 ||
            descriptor->getTargetRightDuration(nullptr) == 1)
            reportWarning("Dictionary %s misses phoneme duration information, rate and duration "
                          "value will use computed duration",
                          axm);
    }
    // The cost function steps through entries by its own stride, so a mismatch with the matrix
    // would make it read at the wrong places.
    if (choice == COST_MODEL_TYPE || !model.extractor || !model.costFunction ||
        model.costFunction->entryStride() != matrix->getStride())
        fail(this, ERR_CONFIG, "%s has an incompatible type", axm);
    forbidden = makeOwned<ForbiddenDiphones>(this);
    forbidden->load(getFileParamOptional("interdits"));
}

void SelectModule::processItem(Item *item) {
    if (item)
        guardMemory([&] { processOne(item); });
}

void SelectModule::processOne(Item *item) {
    switch (item->type) {
    case ITEM_GROUPE: {
        const int8_t flag = static_cast<GroupeItem *>(item)->flagGroupe;
        if (flag != 0) {
            if (inGroup)
                fail(this, ERR_MISUSE, "received inconsistent ITEM_GROUPE %d (flagGroupe : %d)",
                     flag, inGroup);
            lockItem(item);
            inGroup = 1;
            phonemeCount = 0;
        } else {
            if (!inGroup)
                fail(this, ERR_MISUSE, "received inconsistent ITEM_GROUPE %d (flagGroupe : %d)",
                     flag, inGroup);
            // The search must precede releaseGroup(), which drops the features attached to the PHO
            // items. If it throws, inGroup stays set until flush() or purge().
            runSelection();
            inGroup = 0;
            releaseGroup(item);
        }
        break;
    }
    case ITEM_RATE:
        // A rate inside a group is not applied yet; releaseGroup() picks it up after the search,
        // so the group runs with the earlier setting.
        if (!inGroup)
            rateSwitch = static_cast<RateItem *>(item)->mode != 0 ? 1 : 0;
        break;
    default:
        unlockItem(item);
        if (item->type == ITEM_PHO) {
            auto *pho = static_cast<PhoItem *>(item);
            if (!inGroup)
                fail(this, ERR_MISUSE, "received PHO item (%s) out of a phoneme group",
                     pho->label.get() ? pho->label.get() : "");
            ++phonemeCount;
            std::unique_ptr<UnitFeature> feature = model.extractor->createUnitFeature(pho);
            if (!feature)
                throwError(ERR_MEMORY);
            setPrivateData(pho, std::move(feature));
        }
        break;
    }
}

void SelectModule::releaseGroup(Item *closing) {
    bool rateSeen = false;
    for (Item *i = closing; i;) {
        // Fetched first, because removing the item would lose the way back.
        Item *previous = getPrevItem(i);
        if (i->type == ITEM_GROUPE || i->type == ITEM_IDS) {
            removeItem(i, true);
        } else {
            unlockItem(i);
            if (i->type == ITEM_PHO)
                setPrivateData(i, nullptr);
            else if (i->type == ITEM_RATE && !rateSeen) {
                // The walk goes backwards, so the first RATE met is the latest received and wins:
                // modes 0 then 2 leave rateSwitch at 1.
                rateSwitch = static_cast<RateItem *>(i)->mode != 0 ? 1 : 0;
                rateSeen = true;
            }
        }
        i = previous;
    }
}

void SelectModule::runSelection() {
    // A group without phonemes is legal and skips both target building and search; its items are
    // still released by the caller.
    if (phonemeCount == 0)
        return;
    model.extractor->buildTargets(phonemeCount, showEnr != 0, ignoreEmphasis != 0);
    viterbi();
}

void SelectModule::flush() {
    // The extractor is null until init() has chosen a model, and there may be no node yet, so
    // flush() also works on a module that is not set up.
    if (model.extractor)
        model.extractor->clearEmphasis();
    if (!node)
        return;
    for (Item *i = getFirstItem(); i;) {
        Item *next = getNextItem(i);
        if (i->type == ITEM_PHO)
            setPrivateData(i, nullptr);
        // GROUPE items bracket groups for this module only; a closing one left by a failed
        // search goes with the opening one.
        if (getLinkValue(i) || i->type == ITEM_GROUPE)
            removeItem(i, true);
        else
            unlockItem(i);
        i = next;
    }
    // A group cut by the flush is abandoned: the next opening GROUPE starts a new one.
    inGroup = 0;
    phonemeCount = 0;
}

// Goes further than flush() by also resetting rateSwitch, which a flush keeps for the next group.
void SelectModule::purge() {
    flush();
    inGroup = 0;
    phonemeCount = 0;
    rateSwitch = 0;
}

ProcessingModule *SelectModule::create(const Reporter *owner) {
    // Returns null when the object's memory can't be allocated, so callers must check the result.
    return new (std::nothrow) SelectModule(owner);
}

ProcessingModule *createSelectModule(const Reporter *owner) {
    return SelectModule::create(owner);
}

} // namespace tessivane
