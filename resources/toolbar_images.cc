// The toolbar's pixel art. Each picture is a grid of 16 rows of 16 characters,
// one character per entry of the picture's own palette, so that a picture can be
// reviewed and touched up right here in the source. A grid that is not 16 x 16,
// uses a character its palette lacks, or has more than 16 inks does not compile.
#include "resources/toolbar_images.h"

#include <QList>
#include <QPixmap>
#include <QString>
#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace zorbic {
namespace {

// This is both the number of rows in a grid and the number of characters in a row, and Render
// makes its image the same size, so one character is one pixel.
constexpr int kSide = 16;
// This limit is much tighter than the 256 entries that an Indexed8 image could hold. It keeps each
// picture within the 16 colours promised in the header.
constexpr std::size_t kMaxInks = 16;

// An ink's position in its array becomes the pixel value in the rendered image. Reordering an
// array therefore changes the indices but not the look, because Render builds the colour table in
// the same order.
struct Ink {
  // A key has meaning only within its own array: 'S' is silver on the buttons but grey in
  // kLetterInks, and 'o' is olive, amber or brown depending on the picture. Check the array before
  // copying rows from one grid to another.
  char key;
  QRgb rgb;
};

// A picture owns nothing. The span and the string views point at the constant ink arrays and
// string literals, which last for the whole run, so several pictures can share one ink array.
struct PixelArt {
  std::span<const Ink> inks;
  // Too many rows is an error in the initializer itself. Too few leaves the remaining views empty,
  // and the length test in IsWellFormed then rejects them.
  std::array<std::string_view, kSide> rows;
};

// Returns the position of the first ink with this key, or -1 when there is none. It is constexpr
// so that the compile-time check and Render use the very same lookup. A linear search is enough
// for at most 16 inks.
constexpr int InkIndex(std::span<const Ink> inks, char key) {
  for (std::size_t i = 0; i < inks.size(); ++i) {
    if (inks[i].key == key) return static_cast<int>(i);
  }
  return -1;
}

// Tests everything Render takes for granted: 1 to 16 inks, distinct keys, full rows and no unknown
// characters. Inks that a grid doesn't use are allowed, which is what lets related pictures share
// an array.
constexpr bool IsWellFormed(const PixelArt& art) {
  if (art.inks.empty() || art.inks.size() > kMaxInks) return false;
  for (std::size_t i = 0; i < art.inks.size(); ++i) {
    // Detects duplicate keys. If entries 1 and 3 had the same key, the lookup for entry 3 would
    // return 1, and the second colour could never be reached.
    if (InkIndex(art.inks, art.inks[i].key) != static_cast<int>(i)) return false;
  }
  for (std::string_view row : art.rows) {
    if (row.size() != kSide) return false;
    for (char key : row) {
      if (InkIndex(art.inks, key) < 0) return false;
    }
  }
  return true;
}

// Turns a grid into an 8-bit indexed image. It does no checking of its own: an unknown character
// would give -1, which as a uchar is 255 and lies beyond the colour table. Pass it only pictures
// that AllWellFormed covers.
QImage Render(const PixelArt& art) {
  // The constructor leaves the pixels uninitialized. That is fine here because the loops below
  // write all 16 bytes of all 16 lines.
  QImage image(kSide, kSide, QImage::Format_Indexed8);
  QList<QRgb> table;
  // Table entry i must be ink i, since the pixels store the result of InkIndex.
  for (const Ink& ink : art.inks) table.append(ink.rgb);
  image.setColorTable(table);
  for (int y = 0; y < kSide; ++y) {
    uchar* line = image.scanLine(y);
    for (int x = 0; x < kSide; ++x) {
      // With kButtonInks, for example, 'W' is stored as 0, 'S' as 2 and 'R' as 5.
      line[x] = static_cast<uchar>(InkIndex(art.inks, art.rows[y][x]));
    }
  }
  return image;
}

// The classic 16-colour set, plus the softer shades the bevels and fills need.
constexpr QRgb kClear = qRgba(0, 0, 0, 0);
// From here on the shades are made with qRgb, which sets alpha to 255, so they are fully opaque. A
// picture has see-through pixels only if its inks include kClear.
constexpr QRgb kBlack = qRgb(0x00, 0x00, 0x00);
constexpr QRgb kWhite = qRgb(0xff, 0xff, 0xff);
constexpr QRgb kLight = qRgb(0xdf, 0xdf, 0xdf);
constexpr QRgb kSilver = qRgb(0xc0, 0xc0, 0xc0);
constexpr QRgb kGrey = qRgb(0x80, 0x80, 0x80);
constexpr QRgb kRed = qRgb(0xff, 0x00, 0x00);
constexpr QRgb kMaroon = qRgb(0x80, 0x00, 0x00);
constexpr QRgb kLime = qRgb(0x00, 0xff, 0x00);
constexpr QRgb kGreen = qRgb(0x00, 0x80, 0x00);
constexpr QRgb kForest = qRgb(0x00, 0x40, 0x00);
constexpr QRgb kYellow = qRgb(0xff, 0xff, 0x00);
constexpr QRgb kOlive = qRgb(0x80, 0x80, 0x00);
constexpr QRgb kBlue = qRgb(0x00, 0x00, 0xff);
constexpr QRgb kNavy = qRgb(0x00, 0x00, 0x80);
constexpr QRgb kMagenta = qRgb(0xff, 0x00, 0xff);
constexpr QRgb kSky = qRgb(0xc0, 0xe0, 0xff);
constexpr QRgb kGold = qRgb(0xff, 0xd8, 0x40);
constexpr QRgb kAmber = qRgb(0xc0, 0x90, 0x00);
constexpr QRgb kBrown = qRgb(0xa0, 0x60, 0x20);

// ---- Built-in images 1 to 9 ----------------------------------------------

// The raised button face of images 1 to 4: white and light grey bevel at the
// top left, grey and black at the bottom right.
constexpr Ink kButtonInks[] = {
    {'W', kWhite}, {'L', kLight},  {'S', kSilver}, {'D', kGrey},  {'K', kBlack},
    {'R', kRed},   {'r', kMaroon}, {'G', kLime},   {'g', kGreen},
};

// A red stroke runs from the top right to the bottom left, with maroon along its lower right edge
// as shading. The 12 x 12 silver area inside the bevel, columns and rows 2 to 13, is the space
// available for a symbol.
constexpr PixelArt kCheckSyntax = {
    kButtonInks,
    {
        "WWWWWWWWWWWWWWWK",
        "WLLLLLLLLLLLLLDK",
        "WLSSSSSSSSSSSSDK",
        "WLSSSSSSSSSRRSDK",
        "WLSSSSSSSSRRRSDK",
        "WLSSSSSSSRRRrSDK",
        "WLSSSSSSRRRrSSDK",
        "WLSSSSSRRRrSSSDK",
        "WLSSSSRRRrSSSSDK",
        "WLSSSRRRrSSSSSDK",
        "WLSSRRRrSSSSSSDK",
        "WLSRRRrSSSSSSSDK",
        "WLSRRrSSSSSSSSDK",
        "WLSSSSSSSSSSSSDK",
        "WDDDDDDDDDDDDDDK",
        "KKKKKKKKKKKKKKKK",
    },
};

// A lime disc with a dark green rim. The single 'W' inside it is a highlight that borrows the
// bevel's white, so changing that ink would alter both.
constexpr PixelArt kRun = {
    kButtonInks,
    {
        "WWWWWWWWWWWWWWWK",
        "WLLLLLLLLLLLLLDK",
        "WLSSSSSSSSSSSSDK",
        "WLSSSSSSSSSSSSDK",
        "WLSSSSggggSSSSDK",
        "WLSSSgGGGGgSSSDK",
        "WLSSgGWGGGGgSSDK",
        "WLSSgGGGGGGgSSDK",
        "WLSSgGGGGGGgSSDK",
        "WLSSgGGGGGGgSSDK",
        "WLSSSgGGGGgSSSDK",
        "WLSSSSggggSSSSDK",
        "WLSSSSSSSSSSSSDK",
        "WLSSSSSSSSSSSSDK",
        "WDDDDDDDDDDDDDDK",
        "KKKKKKKKKKKKKKKK",
    },
};

// The black letters EXE are 3, 4 and 3 pixels wide with one-pixel gaps, which uses up exactly the
// 12 columns inside the bevel. A wider letter would run into the bevel.
constexpr PixelArt kMakeExe = {
    kButtonInks,
    {
        "WWWWWWWWWWWWWWWK",
        "WLLLLLLLLLLLLLDK",
        "WLSSSSSSSSSSSSDK",
        "WLSSSSSSSSSSSSDK",
        "WLKKKSKSSKSKKKDK",
        "WLKSSSKSSKSKSSDK",
        "WLKSSSSKKSSKSSDK",
        "WLKKSSSKKSSKKSDK",
        "WLKSSSSKKSSKSSDK",
        "WLKSSSKSSKSKSSDK",
        "WLKKKSKSSKSKKKDK",
        "WLSSSSSSSSSSSSDK",
        "WLSSSSSSSSSSSSDK",
        "WLSSSSSSSSSSSSDK",
        "WDDDDDDDDDDDDDDK",
        "KKKKKKKKKKKKKKKK",
    },
};

// The face of image 3; the red frame takes the place of its outer bevel ring.
constexpr PixelArt kMakeFinalExe = {
    kButtonInks,
    {
        "RRRRRRRRRRRRRRRR",
        "RLLLLLLLLLLLLLDR",
        "RLSSSSSSSSSSSSDR",
        "RLSSSSSSSSSSSSDR",
        "RLKKKSKSSKSKKKDR",
        "RLKSSSKSSKSKSSDR",
        "RLKSSSSKKSSKSSDR",
        "RLKKSSSKKSSKKSDR",
        "RLKSSSSKKSSKSSDR",
        "RLKSSSKSSKSKSSDR",
        "RLKKKSKSSKSKKKDR",
        "RLSSSSSSSSSSSSDR",
        "RLSSSSSSSSSSSSDR",
        "RLSSSSSSSSSSSSDR",
        "RDDDDDDDDDDDDDDR",
        "RRRRRRRRRRRRRRRR",
    },
};

// There is no clear ink here, so the black around the palette is painted as an opaque square.
constexpr Ink kPaletteInks[] = {
    {'K', kBlack}, {'o', kOlive}, {'Y', kYellow}, {'M', kMagenta},
    {'G', kLime},  {'R', kRed},   {'B', kBlue},
};

// The thumb hole at the lower right uses the same 'K' as the background, so it looks cut through
// although both are solid black. An olive ring separates it from the yellow.
constexpr PixelArt kInsertColour = {
    kPaletteInks,
    {
        "KKKKKKKKKKKKKKKK",
        "KKKKKKKKKKKKKKKK",
        "KKKKKooooooKKKKK",
        "KKKooYYYYYYooKKK",
        "KKoYYYRRYYMMYoKK",
        "KoYYYYRRYYMMYYoK",
        "KoYGGYYYYYYYYYoK",
        "KoYGGYYYYYYYYYoK",
        "KoYYYYYYYooYYYoK",
        "KoYBBYYYoKKoYYoK",
        "KoYBBYYYoKKoYYoK",
        "KKoYYYYYYooYYoKK",
        "KKKooYYYYYYooKKK",
        "KKKKKooooooKKKKK",
        "KKKKKKKKKKKKKKKK",
        "KKKKKKKKKKKKKKKK",
    },
};

// 'S' is the grey body of the letter here, not the silver of the button faces.
constexpr Ink kLetterInks[] = {{'K', kBlack}, {'W', kWhite}, {'S', kGrey}};

// A grey S with a white outline one pixel wide on opaque black.
constexpr PixelArt kInsertFont = {
    kLetterInks,
    {
        "KKKKKKKKKKKKKKKK",
        "KKKWWWWWWWWWWWKK",
        "KKWWSSSSSSSSSWKK",
        "KKWSSSSSSSSSSWKK",
        "KKWSSWWWWWWWWWKK",
        "KKWSSWKKKKKKKKKK",
        "KKWSSWWWWWWWWKKK",
        "KKWSSSSSSSSSWWKK",
        "KKWWSSSSSSSSSWKK",
        "KKKWWWWWWWWSSWKK",
        "KKKKKKKKKKWSSWKK",
        "KKWWWWWWWWWSSWKK",
        "KKWSSSSSSSSSSWKK",
        "KKWSSSSSSSSSWWKK",
        "KKWWWWWWWWWWWKKK",
        "KKKKKKKKKKKKKKKK",
    },
};

// Images 7 to 9 share the GO of the goto commands and differ below it.
constexpr Ink kGotoInks[] = {
    {'g', kForest}, {'S', kSilver}, {'G', kLime}, {'Y', kYellow}, {'R', kRed},
};

// A lime F stands below the GO. Rows 0 to 6 are repeated text in all three goto pictures, not
// shared data, so a change to the GO has to be made in each of them.
constexpr PixelArt kGotoFunction = {
    kGotoInks,
    {
        "gggggggggggggggg",
        "gggSSSggggSSSggg",
        "ggSggggggSgggSgg",
        "ggSgSSSggSgggSgg",
        "ggSgggSggSgggSgg",
        "gggSSSggggSSSggg",
        "gggggggggggggggg",
        "gggggGGGGGGggggg",
        "gggggGGGGGGggggg",
        "gggggGGggggggggg",
        "gggggGGGGGgggggg",
        "gggggGGGGGgggggg",
        "gggggGGggggggggg",
        "gggggGGggggggggg",
        "gggggGGggggggggg",
        "gggggggggggggggg",
    },
};

// The same GO with a yellow L below it.
constexpr PixelArt kGotoLabel = {
    kGotoInks,
    {
        "gggggggggggggggg",
        "gggSSSggggSSSggg",
        "ggSggggggSgggSgg",
        "ggSgSSSggSgggSgg",
        "ggSgggSggSgggSgg",
        "gggSSSggggSSSggg",
        "gggggggggggggggg",
        "gggggYYggggggggg",
        "gggggYYggggggggg",
        "gggggYYggggggggg",
        "gggggYYggggggggg",
        "gggggYYggggggggg",
        "gggggYYggggggggg",
        "gggggYYYYYYggggg",
        "gggggYYYYYYggggg",
        "gggggggggggggggg",
    },
};

// Three red bars, each two pixels high, stand for lines of text. They start one row lower than the
// letters of the other two pictures, and the last bar reaches the bottom edge.
constexpr PixelArt kGotoLine = {
    kGotoInks,
    {
        "gggggggggggggggg",
        "gggSSSggggSSSggg",
        "ggSggggggSgggSgg",
        "ggSgSSSggSgggSgg",
        "ggSgggSggSgggSgg",
        "gggSSSggggSSSggg",
        "gggggggggggggggg",
        "gggggggggggggggg",
        "gggRRRRRRRRRRggg",
        "gggRRRRRRRRRRggg",
        "gggggggggggggggg",
        "gggRRRRRRRRRRggg",
        "gggRRRRRRRRRRggg",
        "gggggggggggggggg",
        "gggRRRRRRRRRRggg",
        "gggRRRRRRRRRRggg",
    },
};

// The position is the image number minus one, so reordering entries renumbers the images for
// callers. The length is also the upper limit in BuiltInToolbarImage, so an added entry becomes
// available as the next number, and AllWellFormed checks it too.
constexpr const PixelArt* kBuiltIn[] = {
    &kCheckSyntax, &kRun,          &kMakeExe,   &kMakeFinalExe, &kInsertColour,
    &kInsertFont,  &kGotoFunction, &kGotoLabel, &kGotoLine,
};

// ---- Our own standard images ---------------------------------------------

constexpr Ink kPageInks[] = {
    {'.', kClear}, {'K', kBlack}, {'W', kWhite}, {'S', kSilver}, {'b', kNavy},
};

// The dots render as transparent pixels, so the toolbar shows through around the sheet and beside
// its folded corner. Silver marks the underside of the fold.
constexpr PixelArt kFileNew = {
    kPageInks,
    {
        "................",
        "..KKKKKKKK......",
        "..KWWWWWWKK.....",
        "..KWWWWWWKSK....",
        "..KWWWWWWKSSK...",
        "..KWWWWWWKKKKK..",
        "..KWWWWWWWWWWK..",
        "..KWWWWWWWWWWK..",
        "..KWWWWWWWWWWK..",
        "..KWWWWWWWWWWK..",
        "..KWWWWWWWWWWK..",
        "..KWWWWWWWWWWK..",
        "..KWWWWWWWWWWK..",
        "..KWWWWWWWWWWK..",
        "..KWWWWWWWWWWK..",
        "..KKKKKKKKKKKK..",
    },
};

// Amber is for the back of the folder and gold for its open front, so the two parts stay distinct
// without extra outlines.
constexpr Ink kFolderInks[] = {
    {'.', kClear}, {'K', kBlack}, {'o', kAmber}, {'Y', kGold}, {'W', kWhite},
};

// The front flap shifts one pixel left with each row down, from row 8 to row 11, which makes it
// look tilted towards the viewer.
constexpr PixelArt kFileOpen = {
    kFolderInks,
    {
        "................",
        "................",
        "................",
        ".KKKK...........",
        "KooooKKKKKKK....",
        "KooooooooooK....",
        "KooooooooooK....",
        "KoooKKKKKKKKKKKK",
        "KooKYYYYYYYYYYK.",
        "KoKYYYYYYYYYYK..",
        "KKYYYYYYYYYYK...",
        "KYYYYYYYYYYK....",
        "KKKKKKKKKKKK....",
        "................",
        "................",
        "................",
    },
};

constexpr Ink kDiskInks[] = {
    {'.', kClear}, {'K', kBlack}, {'b', kNavy}, {'W', kWhite}, {'D', kGrey}, {'S', kSilver},
};

// The white area at the top is the label with two grey lines of writing, and the silver one at the
// bottom is the shutter. The slot in the shutter is plain navy, the same ink as the body.
constexpr PixelArt kFileSave = {
    kDiskInks,
    {
        "................",
        ".KKKKKKKKKKKKKK.",
        ".KbWWWWWWWWWWbK.",
        ".KbWDDDDDDDDWbK.",
        ".KbWWWWWWWWWWbK.",
        ".KbWDDDDDDDDWbK.",
        ".KbWWWWWWWWWWbK.",
        ".KbbbbbbbbbbbbK.",
        ".KbbbbbbbbbbbbK.",
        ".KbbbbbbbbbbbbK.",
        ".KbbSSSSSSSSbbK.",
        ".KbbSbbSSSSSbbK.",
        ".KbbSbbSSSSSbbK.",
        ".KbbSbbSSSSSbbK.",
        ".KKKKKKKKKKKKKK.",
        "................",
    },
};

constexpr Ink kDeleteInks[] = {{'.', kClear}, {'R', kRed}, {'r', kMaroon}};

// The cross is symmetrical both left to right and top to bottom, so a touched-up pixel usually
// needs its three mirror images changed as well.
constexpr PixelArt kDelete = {
    kDeleteInks,
    {
        "................",
        ".rrrr......rrrr.",
        ".rRRrr....rrRRr.",
        ".rRRRrr..rrRRRr.",
        ".rrRRRrrrrRRRrr.",
        "..rrRRRrrRRRrr..",
        "...rrRRRRRRrr...",
        "....rrRRRRrr....",
        "....rrRRRRrr....",
        "...rrRRRRRRrr...",
        "..rrRRRrrRRRrr..",
        ".rrRRRrrrrRRRrr.",
        ".rRRRrr..rrRRRr.",
        ".rRRrr....rrRRr.",
        ".rrrr......rrrr.",
        "................",
    },
};

constexpr Ink kArrowInks[] = {{'.', kClear}, {'B', kBlue}, {'b', kNavy}};

// The arrowhead's tip is in column 0, and the shaft curves round at the right and comes back
// below. Navy outlines the blue on all sides to keep the shape readable on light and dark
// backgrounds.
constexpr PixelArt kUndo = {
    kArrowInks,
    {
        "................",
        "...bbb..........",
        "..bbBb..........",
        ".bbBBb..........",
        "bbBBBbbbbbbb....",
        "bBBBBBBBBBBbbb..",
        "bBBBBBBBBBBBBbb.",
        "bbBBBbbbbbbBBBb.",
        ".bbBBb....bbBBb.",
        "..bbBb.....bBBb.",
        "...bbb....bbBBb.",
        "........bbbBBBb.",
        "......bbbBBBBbb.",
        "......bBBBBbbb..",
        "......bbbbbb....",
        "................",
    },
};

constexpr Ink kScissorInks[] = {
    {'.', kClear}, {'K', kBlack}, {'S', kSilver}, {'D', kGrey}, {'R', kRed}, {'r', kMaroon},
};

// The dots inside the two red handles are clear pixels, so the toolbar shows through the finger
// holes. The picture is symmetrical left to right.
constexpr PixelArt kCut = {
    kScissorInks,
    {
        "...K........K...",
        "...KK......KK...",
        "...KSK....KSK...",
        "....KSK..KSK....",
        ".....KSKKSK.....",
        "......KSSK......",
        "......KDDK......",
        "......KSSK......",
        ".....KK..KK.....",
        "..rrrr....rrrr..",
        ".rRRRRr..rRRRRr.",
        ".rR..Rr..rR..Rr.",
        ".rR..Rr..rR..Rr.",
        ".rRRRRr..rRRRRr.",
        "..rrrr....rrrr..",
        "................",
    },
};

// The front sheet begins at row 5, column 6 and simply replaces the characters of the sheet behind
// it. The overlap exists only in the grid, since Render has no layers, so moving a sheet means
// redrawing both.
constexpr PixelArt kCopy = {
    kPageInks,
    {
        "................",
        ".KKKKKKKK.......",
        ".KWWWWWWK.......",
        ".KWbbbbWK.......",
        ".KWWWWWWK.......",
        ".KWbbbKKKKKKKKK.",
        ".KWWWWKWWWWWWWK.",
        ".KWbbbKWbbbbbWK.",
        ".KWWWWKWWWWWWWK.",
        ".KWWWWKWbbbbbWK.",
        ".KKKKKKWWWWWWWK.",
        "......KWbbbbbWK.",
        "......KWWWWWWWK.",
        "......KWWWWWWWK.",
        "......KKKKKKKKK.",
        "................",
    },
};

constexpr Ink kClipboardInks[] = {
    {'.', kClear}, {'K', kBlack}, {'o', kBrown}, {'S', kSilver}, {'W', kWhite}, {'b', kNavy},
};

// The white sheet starts at row 6, column 6 and extends past the right and bottom edges of the
// brown board, which makes it appear to lie on top.
constexpr PixelArt kPaste = {
    kClipboardInks,
    {
        "................",
        "....KKKKK.......",
        ".KKKKSSSKKKK....",
        ".KoKSSSSSKoK....",
        ".KooKKKKKooK....",
        ".KoooooooooK....",
        ".KooooKKKKKKKKK.",
        ".KooooKWWWWWWWK.",
        ".KooooKWbbbbbWK.",
        ".KooooKWWWWWWWK.",
        ".KooooKWbbbbbWK.",
        ".KooooKWWWWWWWK.",
        ".KooooKWbbbbbWK.",
        ".KooooKWWWWWWWK.",
        ".KKKKKKWWWWWWWK.",
        "......KKKKKKKKK.",
    },
};

constexpr Ink kLensInks[] = {
    {'.', kClear}, {'K', kBlack}, {'c', kSky}, {'W', kWhite}, {'o', kBrown},
};

// The glass is filled with opaque sky blue, so the toolbar does not show through it. The two short
// white strokes at its upper left are the reflection.
constexpr PixelArt kFind = {
    kLensInks,
    {
        "....KKKK........",
        "..KKKccKKK......",
        ".KKccccccKK.....",
        ".KccWWccccK.....",
        "KKcWccccccKK....",
        "KccccccccccK....",
        "KccccccccccK....",
        "KKccccccccKK....",
        ".KccccccccK.....",
        ".KKccccccKK.....",
        "..KKKccKKoKK....",
        "....KKKK.KooK...",
        "..........KooK..",
        "...........KooK.",
        "............KooK",
        ".............KK.",
    },
};

constexpr Ink kWindowInks[] = {
    {'.', kClear}, {'K', kBlack}, {'W', kWhite}, {'b', kNavy}, {'S', kSilver},
};

// A window with a navy title bar and three lines of text. The two silver pixels at the right of
// the title bar suggest its buttons.
constexpr PixelArt kProperties = {
    kWindowInks,
    {
        "................",
        "................",
        ".KKKKKKKKKKKKKK.",
        ".KbbbbbbbbbSSbK.",
        ".KbbbbbbbbbbbbK.",
        ".KWWWWWWWWWWWWK.",
        ".KWbbbbbbbbbWWK.",
        ".KWWWWWWWWWWWWK.",
        ".KWbbbbbbbbbWWK.",
        ".KWWWWWWWWWWWWK.",
        ".KWbbbbbbbbbWWK.",
        ".KWWWWWWWWWWWWK.",
        ".KWWWWWWWWWWWWK.",
        ".KKKKKKKKKKKKKK.",
        "................",
        "................",
    },
};

constexpr Ink kHelpInks[] = {{'.', kClear}, {'b', kNavy}, {'B', kBlue}, {'W', kWhite}};

// The white question mark sits on a blue disc with a navy rim. Its stem and dot are separated by
// one blue row, row 10, which has to stay free for the mark to be legible.
constexpr PixelArt kHelp = {
    kHelpInks,
    {
        ".....bbbbbb.....",
        "...bbbBBBBbbb...",
        "..bbBBBBBBBBbb..",
        ".bbBBBWWWWBBBbb.",
        ".bBBBWWWWWWBBBb.",
        "bbBBBWWBBWWBBBbb",
        "bBBBBBBBBWWBBBBb",
        "bBBBBBBBWWBBBBBb",
        "bBBBBBBWWBBBBBBb",
        "bBBBBBBWWBBBBBBb",
        "bbBBBBBBBBBBBBbb",
        ".bBBBBBWWBBBBBb.",
        ".bbBBBBWWBBBBbb.",
        "..bbBBBBBBBBbb..",
        "...bbbBBBBbbb...",
        ".....bbbbbb.....",
    },
};

// Ties a standard image to the two places its icon can come from: the desktop theme, looked up by
// name, and our own grid as the fallback.
struct StandardEntry {
  const char* theme_name;  // freedesktop icon naming
  const PixelArt* art;
};

// In the order of StandardImage.
constexpr StandardEntry kStandard[] = {
    {"document-new", &kFileNew},   {"document-open", &kFileOpen},
    {"document-save", &kFileSave}, {"edit-delete", &kDelete},
    {"edit-undo", &kUndo},         {"edit-cut", &kCut},
    {"edit-copy", &kCopy},         {"edit-paste", &kPaste},
    {"edit-find", &kFind},         {"document-properties", &kProperties},
    {"help-contents", &kHelp},
};
// StandardImage::kHelp is 10, so the table must have 11 entries. This compares the count, not the
// order, and relies on kHelp being the last enumerator: one added after it must take its place
// here.
static_assert(std::size(kStandard) == static_cast<std::size_t>(StandardImage::kHelp) + 1);

// Covers the pictures listed in the two tables. Render is reached only through those tables, so a
// new picture is checked as soon as it can be drawn.
constexpr bool AllWellFormed() {
  for (const PixelArt* art : kBuiltIn) {
    if (!IsWellFormed(*art)) return false;
  }
  for (const StandardEntry& entry : kStandard) {
    if (!IsWellFormed(*entry.art)) return false;
  }
  return true;
}
// Evaluating this at compile time is why the inks, grids, tables and checking functions are all
// constexpr.
static_assert(AllWellFormed(), "every picture needs 16 rows of 16 known inks, 16 inks at most");

// The enumerator's value is used directly as the index, with no range check, so `which` must be
// one of the named values. The returned reference points into a constant table and stays valid.
const StandardEntry& EntryFor(StandardImage which) {
  return kStandard[static_cast<std::size_t>(which)];
}

}  // namespace

// Numbers start at 1 while the table starts at 0: number 1 gives kCheckSyntax and number 9 gives
// kGotoLine, while 0 and 10 both give a null image.
QImage BuiltInToolbarImage(int number) {
  if (number < 1 || number > static_cast<int>(std::size(kBuiltIn))) return QImage();
  return Render(*kBuiltIn[number - 1]);
}

// Renders a new image on every call; nothing is cached.
QImage OwnStandardImage(StandardImage which) { return Render(*EntryFor(which).art); }

QIcon StandardIcon(StandardImage which) {
  const QString name = QString::fromLatin1(EntryFor(which).theme_name);
  // Asking first matters because fromTheme returns a null icon for a name the theme lacks, which
  // would leave the button without a picture.
  if (QIcon::hasThemeIcon(name)) return QIcon::fromTheme(name);
  // QPixmap needs a running QGuiApplication, unlike the two functions above, which return a plain
  // QImage. The icon holds just this one 16 x 16 pixmap, and QIcon does not enlarge it when a
  // bigger size is requested.
  return QIcon(QPixmap::fromImage(OwnStandardImage(which)));
}

}  // namespace zorbic
