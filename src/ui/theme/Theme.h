#pragma once

// The look of the whole interface in one place: the palette, the colours of
// animated-property curves, gaps, corner radii, layout sizes and fonts. One
// dark look; nothing here changes while the program runs. Views read the
// values by their full names (`QMTheme::Palette::accent()`,
// `QMTheme::Metrics::iconButton`) beside a few local values of their own.
//
// Sizes are in device-independent pixels, the unit of every widget size.
// Each colour and font is made once, on its first read (from any thread),
// and the same object is returned on every later read.

#include <QColor>
#include <QFont>
#include <QString>

namespace QMTheme {

namespace Palette {
const QColor& canvasBackground(); // grey 0.08: behind all panels
const QColor& panelBackground();  // grey 0.13: panel bodies, sheets
const QColor& panelElevated();    // grey 0.17: fields, rows, the library tab strip
const QColor& panelHeader();      // grey 0.15: header strips, the status bar
const QColor& divider();          // grey 0.26: separator lines
const QColor& trackBackground();  // grey 0.11: timeline body, even rows
const QColor& trackAlternate();   // grey 0.145: odd timeline rows
const QColor& textPrimary();      // grey 0.94
const QColor& textSecondary();    // grey 0.62
const QColor& textTertiary();     // grey 0.45
const QColor& brandGold();        // welcome window highlights
const QColor& accent();           // selection and active state
const QColor& accentMuted();      // `accent` at opacity 0.22: on toggles, selected rows
const QColor& focusRing();        // `accent` at opacity 0.85: around the control with keyboard focus
const QColor& playhead();
const QColor& workArea();
const QColor& keyframe();
const QColor& keyframeSelected(); // white: the inside of a selected keyframe glyph
const QColor& keyframeOutline();  // black at opacity 0.6: the edge of an unselected glyph drawn in a row
const QColor& warning();
const QColor& danger();
const QColor& success();
const QColor& graphBackground(); // grey 0.09
const QColor& graphGrid();       // grey 0.22

// Colours of particular surfaces and marks.
const QColor& onAccent();              // white: text and symbols drawn on the accent
const QColor& buttonBackground();      // grey 0.22: push buttons in sheets
const QColor& segmentBackground();     // grey 0.2: the segments of a segmented control not chosen
const QColor& shadow();                // black at opacity 0.4: the welcome window's icon casts it
const QColor& pictureBackground();     // black: behind a frame shown whole (presentation, scrub preview)
const QColor& guideLine();             // white: the stage's grid and safe-area frames, seen through
const QColor& smartGuide();            // pink: the smart guides and equal-gap marks of a move on the stage
const QColor& transparencyGridDark();  // grey 0.28: the checkerboard behind a transparent composition
const QColor& transparencyGridLight(); // grey 0.36

// Curve colours by the property a curve belongs to; two-dimensional
// properties have one for x (also used for the single value) and one for y.
namespace Channel {
const QColor& position();
const QColor& positionY();
const QColor& scale();
const QColor& scaleY();
const QColor& rotation();
const QColor& anchor();
const QColor& anchorY();
const QColor& opacity(); // also all four crop edges
const QColor& skew();    // also the text reveal
const QColor& audio();   // volume and pan
const QColor& effect();  // effect parameters, mask paths and feathers
} // namespace Channel
} // namespace Palette

namespace Spacing {
inline constexpr double hairline = 1;
inline constexpr double minimal = 2;
inline constexpr double tight = 4;
inline constexpr double snug = 6;
inline constexpr double small = 8;
inline constexpr double medium = 12;
inline constexpr double large = 16;
inline constexpr double xLarge = 24;
inline constexpr double xxLarge = 32;
} // namespace Spacing

// The same gaps in whole pixels, for Qt's layouts and margins.
namespace PixelSpacing {
inline constexpr int hairline = int(Spacing::hairline);
inline constexpr int minimal = int(Spacing::minimal);
inline constexpr int tight = int(Spacing::tight);
inline constexpr int snug = int(Spacing::snug);
inline constexpr int small = int(Spacing::small);
inline constexpr int medium = int(Spacing::medium);
inline constexpr int large = int(Spacing::large);
inline constexpr int xLarge = int(Spacing::xLarge);
inline constexpr int xxLarge = int(Spacing::xxLarge);
} // namespace PixelSpacing

namespace Radius {
inline constexpr double small = 4;
inline constexpr double medium = 8;
inline constexpr double large = 12;
} // namespace Radius

namespace Metrics {
inline constexpr double timelineRulerHeight = 32;
inline constexpr double propertyRowHeight = 24;
inline constexpr double layerListWidth = 260;
inline constexpr double inspectorWidth = 300;
inline constexpr double inspectorMaxWidth = 360;
inline constexpr double mediaBrowserWidth = 320;
inline constexpr double mediaBrowserMaxWidth = 460;
inline constexpr double viewerIdealHeight = 360;
inline constexpr double timelineIdealHeight = 340;
inline constexpr double transportHeight = 44;
inline constexpr double statusBarHeight = 24;
inline constexpr double iconButton = 22;
inline constexpr double focusRingWidth = 2;
// The fade at an edge of a strip beyond which more of it lies.
inline constexpr int edgeFadeWidth = 24;
// Symbol sizes in points, as `SymbolIcon` and `SymbolLabel` take them.
namespace Symbol {
inline constexpr int tiny = 7;      // the keyframe glyph of the layer list's header
inline constexpr int xSmall = 8;    // disclosure chevrons, a clip's kind
inline constexpr int small = 9;     // pop-up chevrons, the recording dot
inline constexpr int standard = 10; // toolbar and row symbols
inline constexpr int medium = 11;   // warnings beside a line of text
inline constexpr int large = 12;    // section headers, search fields
inline constexpr int xLarge = 13;   // a window's title symbol
inline constexpr int menuIcon = 16;
inline constexpr int emptyState = 26; // above the text of an empty list
} // namespace Symbol

// The short upright line between groups of a toolbar.
inline constexpr int toolbarDividerHeight = 14;

// The sizes of particular controls, in whole pixels, by the area that shows
// them. Symbol sizes are points, as `SymbolIcon` takes them.

// The strip under the viewer.
namespace Transport {
inline constexpr int buttonWidth = 26; // the jumps and frame steps
inline constexpr int playButtonWidth = 34;
inline constexpr int buttonHeight = 24;
inline constexpr int symbolSize = Symbol::medium;
inline constexpr int playSymbolSize = Symbol::xLarge;
inline constexpr int timecodeWidth = 96; // at least; wider where the font needs it
inline constexpr int scrubberMinWidth = 80;
inline constexpr int scrubberMaxWidth = 220;
inline constexpr int dividerHeight = 18;
inline constexpr int optionsWidth = 260; // the playback-options popover, at least
} // namespace Transport

// The viewer's header row.
namespace Viewer {
inline constexpr int headerInset = 10;                 // left and right of the row
inline constexpr int statusSymbolSize = Symbol::large; // the editing mode's symbol, the build problem's triangle
inline constexpr int surroundSwatch = 18;              // the colour square inside its button
inline constexpr int problemReadableWidth = 120;
inline constexpr int assistantSymbolSize = Symbol::medium;
inline constexpr int zoomMenuWidth = 52; // at least
} // namespace Viewer

namespace Timeline {
inline constexpr int rowHeightButtonWidth = 24;
inline constexpr int addLayerButtonWidth = 26;
inline constexpr int labelBarWidth = 3; // the layer's label colour in its row
inline constexpr int labelBarHeight = 18;
inline constexpr int kindSymbolWidth = 14;
} // namespace Timeline

namespace Inspector {
inline constexpr int popUpWidth = 150;     // a row's pop-up menu
inline constexpr int wideFieldWidth = 170; // names, the template menu, the font and the alignment
inline constexpr int sizeFieldWidth = 76;  // width and height
inline constexpr int frameRateWidth = 120;
inline constexpr int durationWidth = 90;   // also the shutter angle
inline constexpr int assetNameWidth = 180; // at most
inline constexpr int textBoxHeight = 64;
inline constexpr int fontButtonHeight = 22;
inline constexpr int sliderWidth = 100;
inline constexpr int sliderMinWidth = 60;
inline constexpr int sliderMaxWidth = 120;
inline constexpr int sliderHeight = 18;
inline constexpr int previewTimeWidth = 56; // at least, each time beside a preview's transport
} // namespace Inspector

namespace Library {
inline constexpr int searchInset = 5; // above and below the search field
inline constexpr int previewPlayButton = 28;
inline constexpr int previewTimeWidth = 96; // at least
} // namespace Library

namespace Capture {
inline constexpr int stopSymbolSize = Symbol::standard;
inline constexpr int cameraPreviewMinHeight = 260;
} // namespace Capture

namespace Assistant {
inline constexpr int chatWidth = 420; // the chat window when it first opens
inline constexpr int chatHeight = 560;
inline constexpr int sendSymbolSize = 22;
} // namespace Assistant

// The welcome window, the About panel and the help window.
namespace Welcome {
inline constexpr int minWidth = 940;
inline constexpr int minHeight = 600;
inline constexpr int leftColumnWidth = 350;
inline constexpr int appIcon = 96;
inline constexpr int recentIcon = 28;
inline constexpr int buttonMinHeight = 36;
inline constexpr int buttonIcon = 16;
inline constexpr int presetTile = 40;
inline constexpr int presetRowHeight = 58;
inline constexpr int badge = 18;
inline constexpr int aboutIcon = 64;
inline constexpr int helpMinWidth = 640;
inline constexpr int helpMinHeight = 400;
inline constexpr int helpWidth = 1040; // when it first opens
inline constexpr int helpHeight = 760;
} // namespace Welcome

// The new-composition and export sheets.
namespace Sheets {
inline constexpr int newCompositionWidth = 660;
inline constexpr int newCompositionHeight = 420;
inline constexpr int presetListWidth = 260;
inline constexpr int settingLabelWidth = 78;
inline constexpr int settingFieldWidth = 180;
inline constexpr int exportHeight = 620; // before its panes are fitted
inline constexpr int exportPresetMinWidth = 220;
inline constexpr int exportLabelWidth = 110;
inline constexpr int exportNumberWidth = 74;
inline constexpr int exportFileNameWidth = 150;
} // namespace Sheets
} // namespace Metrics

namespace Typography {
const QFont& panelTitle();     // 11, semibold, condensed
const QFont& label();          // 11, regular
const QFont& labelStrong();    // 11, medium
const QFont& value();          // 11, regular, digits of equal width
const QFont& timecode();       // 13, medium, digits of equal width
const QFont& sectionHeading(); // 12, semibold
const QFont& smallHeading();   // 11, semibold, semi-condensed: headings inside a window or popover
} // namespace Typography

// The interface's text face at `size` pixels and `weight`, as the theme's
// fonts are made; for the few views that need a size of their own (symbol
// sizes, tab labels).
QFont systemFont(double size, QFont::Weight weight = QFont::Normal);

// An opaque grey of the given white level, taken as an sRGB level (the
// screen's encoding), so the three components are equal.
QColor grey(double white);

// `color` with its opacity replaced by `alpha` (0 to 1).
QColor withAlpha(QColor color, double alpha);

// `color` as a style-sheet value: "rgba(red,green,blue,alpha)", the three
// components 0 to 255 and the opacity 0 to 1.
QString css(const QColor& color);

} // namespace QMTheme
