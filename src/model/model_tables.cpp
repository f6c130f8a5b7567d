// The static tables of the rules model. They live in one file because their
// construction order is part of their meaning (each registers in its bag as
// it is built): the unlock ladder, the rising-row patterns, the piece forms,
// the colour schemes. Bags are defined before the entries that fill them.

#include <deque>
#include <string>

#include "model/element_shapes.h"
#include "model/form_color.h"
#include "model/form_element.h"
#include "model/form_up.h"
#include "model/level_unlock_item.h"

// ---- unlock ladder

std::vector<LevelUnlockItem*> LevelUnlockItem::bagLVUnlockItem;

// The bag keeps the object's address, so an entry must live as long as the bag is read, and a copy
// would not be listed. Static objects of one file are constructed from top to bottom, which makes
// the bag's order the order of the definitions below.
LevelUnlockItem::LevelUnlockItem(int level, int threshold) : threshold(threshold), level(level) {
    bagLVUnlockItem.push_back(this);
}

// The levels run from 0 to 16 without a gap, so in the bag as filled here an entry's index equals
// its level: LV4 sits at index 4 with threshold 100. The thresholds rise strictly. A new step put
// in the middle moves the index of every step after it.
LevelUnlockItem LevelUnlockItem::LV0(0, 0);
LevelUnlockItem LevelUnlockItem::LV1(1, 10);
LevelUnlockItem LevelUnlockItem::LV2(2, 30);
LevelUnlockItem LevelUnlockItem::LV3(3, 50);
LevelUnlockItem LevelUnlockItem::LV4(4, 100);
LevelUnlockItem LevelUnlockItem::LV5(5, 200);
LevelUnlockItem LevelUnlockItem::LV6(6, 500);
LevelUnlockItem LevelUnlockItem::LV7(7, 1000);
LevelUnlockItem LevelUnlockItem::LV8(8, 2000);
LevelUnlockItem LevelUnlockItem::LV9(9, 5000);
LevelUnlockItem LevelUnlockItem::LV10(10, 10000);
LevelUnlockItem LevelUnlockItem::LV11(11, 20000);
LevelUnlockItem LevelUnlockItem::LV12(12, 50000);
LevelUnlockItem LevelUnlockItem::LV13(13, 100000);
LevelUnlockItem LevelUnlockItem::LV14(14, 200000);
LevelUnlockItem LevelUnlockItem::LV15(15, 500000);
LevelUnlockItem LevelUnlockItem::LV16(16, 1000000);

// ---- rising-row patterns

RowFormUp::RowFormUp(int count, std::initializer_list<int> list) {
    for (int col : list) {
        // count is an upper limit: count 3 with five listed columns keeps the first three, and a
        // count above the list's length keeps the whole list. The cast keeps the comparison
        // signed, so a negative count stores nothing instead of turning into a huge limit.
        if (static_cast<int>(columns.size()) >= count) break;
        columns.push_back(col);
    }
}

std::vector<FormUp*> FormUp::bagFormUp;

namespace {
// Set to 0 before any constructor runs, because it has a constant initialiser. Each pattern takes
// the next number and one place in the bag, so ids and bag positions advance together.
int formUpCounter = 0;

// Holds the pattern rows for the whole run (a deque never moves its elements).
std::deque<RowFormUp>& rowStore() {
    // Built on the first call, which happens while the first pattern's arguments are evaluated. It
    // is therefore complete before that pattern and destroyed after it, so the patterns' row
    // pointers stay valid to the end.
    static std::deque<RowFormUp> store;
    return store;
}

// One pattern row from its picture, X = block, '.' = hole, column 0 first.
RowFormUp* row(const char* picture) {
    std::vector<int> columns;
    // The character's index is the column number: "X..X...X.." gives columns 0, 3 and 7. Any
    // character but X counts as a hole. The width is not checked here; the pictures below all have
    // ten characters.
    for (int col = 0; picture[col] != '\0'; ++col) {
        if (picture[col] == 'X') columns.push_back(col);
    }
    // The store keeps ownership; callers get a plain pointer and must not delete it.
    return &rowStore().emplace_back(std::move(columns));
}
}  // namespace

FormUp::FormUp(std::initializer_list<RowFormUp*> list) : id(formUpCounter++) {
    for (RowFormUp* r : list) {
        // The null pointer marks the end of the list, so a null placed earlier would silently drop
        // the rows after it.
        if (!r) break;
        rows.push_back(r);
    }
    bagFormUp.push_back(this);
}

// Rows are listed in rising order, so each picture reads from top to bottom.
FormUp FormUp::FORM_UP_O({row("XXX...XXXX"), row("XX.....XXX"), row("X..XXX..XX"), row("X..XXX..XX"),
                          row("X..XXX..XX"), row("X..XXX..XX"), row("XX.....XXX"), row("XXX...XXXX"),
                          nullptr});
FormUp FormUp::FORM_UP_M({row("X...XXX..."), row("X....X...."), row("X........."), row("X..X...X.."),
                          row("X..XX.XX.."), row("X..XXXXX.."), row("X..XXXXX.."), nullptr});
FormUp FormUp::FORM_UP_HEART({row("...X..X..."), row("..XXXXXX.."), row(".XXXXXXXX."), row("XXXX..XXXX"),
                              row("XXX....XXX"), row("XXXX..XXXX"), row(".XXXXXXXX."), row("..XXXXXX.."),
                              row("...XXXX..."), row("....XX...."), nullptr});
// The holes sit at columns 2, 4 and 6 in the first two rows, then move one column right to 3, 5
// and 7 for the other five.
FormUp FormUp::FORM_UP_STRAIGHT({row("XX.X.X.XXX"), row("XX.X.X.XXX"), row("XXX.X.X.XX"), row("XXX.X.X.XX"),
                                 row("XXX.X.X.XX"), row("XXX.X.X.XX"), row("XXX.X.X.XX"), nullptr});
// Odd and even columns alternate, so each hole has a block in the neighbouring row.
FormUp FormUp::FORM_UP_CARO({row(".X.X.X.X.X"), row("X.X.X.X.X."), row(".X.X.X.X.X"), row("X.X.X.X.X."),
                             nullptr});
FormUp FormUp::FORM_UP_ALL_COL({row(".X.XX.X.XX"), row(".X.XX.X.XX"), row(".X.XX.X.XX"), row(".X.XX.X.XX"),
                                nullptr});
FormUp FormUp::FORM_UP_T({row("XX......XX"), row("XX......XX"), row("XXXX..XXXX"), row("XXXX..XXXX"),
                          row("XXXX..XXXX"), row("XXXX..XXXX"), nullptr});
FormUp FormUp::FORM_UP_2({row("XXX...XXXX"), row("XX..X..XXX"), row("XXXXX..XXX"), row("XXXX..XXXX"),
                          row("XXX..XXXXX"), row("XX..XXXXXX"), row("XX.....XXX"), nullptr});
FormUp FormUp::FORM_UP_TERRACE({row("XXXX..XXXX"), row("XXXX..XXXX"), row("XX..XX..XX"), row("XX..XX..XX"),
                                row("..XXXXXX.."), row("..XXXXXX.."), nullptr});
FormUp FormUp::FORM_UP_MOUNTAIN({row("XX.XXXX.XX"), row("X...XX...X"), row("XX.XXXX.XX"), row("XXXX.XXXXX"),
                                 row("XXX...XXXX"), row("..XXXXX..."), row("X.......XX"), nullptr});

// ---- piece forms

std::vector<FormElement*> FormElement::bag;

FormElement::FormElement(std::initializer_list<const Element::Type*> list) {
    // Only addresses are tested and kept, nothing is read through them, so the shapes need not be
    // initialised before these entries.
    for (const Element::Type* shape : list) {
        if (!shape) break;
        shapes.push_back(shape);
    }
    bag.push_back(this);
}

FormElement FormElement::FORM_1({&T, &I, &I, &DB, &L0, &Z0, &Z0, nullptr});
FormElement FormElement::FORM_2({&I, &I, &Z0, &I, &Z0, &T, &Z0, nullptr});
FormElement FormElement::FORM_3({&O, &O, &O, &O, &T, nullptr});
FormElement FormElement::FORM_4({&Z0, &Z0, &Z0, &I, &DB, &DB, nullptr});
FormElement FormElement::FORM_5({&L1, &L0, &L0, &I, nullptr});
FormElement FormElement::FORM_6({&DB, &DB, &T, &DB, &I, &Z1, &L0, &L1, &T, &L1, nullptr});
FormElement FormElement::FORM_7({&I, &Z1, &Z0, &O, &O, &Z1, &Z1, &T, &T, &Z0, &Z0, &Z1, nullptr});
FormElement FormElement::FORM_8({&Z1, &L1, &I, &L0, &L1, &Z0, &T, &O, &DB, &L1, &L1, &O, &I, nullptr});
FormElement FormElement::FORM_9({&T, &T, &T, &T, &T, &I, &L1, &Z1, &Z1, &I, nullptr});
FormElement FormElement::FORM_10({&Z1, &Z0, &L0, &I, &I, &L1, &T, &T, nullptr});
FormElement FormElement::FORM_11({&L0, &T, &O, &O, nullptr});
FormElement FormElement::FORM_12({&I, &I, &I, &I, &I, &I, nullptr});
FormElement FormElement::FORM_13({&Z0, &Z0, &Z1, &Z1, nullptr});
FormElement FormElement::FORM_14({&T, &I, &T, &I, &T, &I, &T, &I, nullptr});
FormElement FormElement::FORM_15({&L1, &L1, &L1, &L1, nullptr});
FormElement FormElement::FORM_16({&L0, &L0, &L0, &L1, nullptr});
FormElement FormElement::FORM_17({&O, &L1, &DB, &O, &L1, &O, nullptr});
FormElement FormElement::FORM_18({&DB, &DB, nullptr});
FormElement FormElement::FORM_19({&L1, &T, &L0, &L1, &L0, &L0, &L0, nullptr});

// ---- colour schemes

std::vector<FORM_COLOR*> FORM_COLOR::bagFormColor;

namespace {
int formColorCounter = 0;
}

FORM_COLOR::FORM_COLOR(const std::string& first, const std::string& second, const std::string& third)
    : id(formColorCounter++) {
    // The loop goes over pointers because a braced list of strings would copy all three. Empty
    // names are skipped and leave no gap: "a", "", "c" is stored as two names, with "c" at index
    // 1.
    for (const std::string* name : {&first, &second, &third}) {
        if (!name->empty()) names.push_back(*name);
    }
    bagFormColor.push_back(this);
}

// All three schemes name three pictures. The numbering starts at 0, so FORM_1 has the first id,
// not id 1.
FORM_COLOR FORM_COLOR::FORM_1("block_yellow.png", "block_cyan.png", "block_orange.png");
FORM_COLOR FORM_COLOR::FORM_2("block_yellow.png", "block_green.png", "block_pink.png");
FORM_COLOR FORM_COLOR::FORM_3("block_purple.png", "block_cyan.png", "block_green.png");
