#include "ui/design/Icons.h"

#include "platform/FontFiles.h"
#include "ui/Log.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QPainterPath>
#include <QTransform>

#include <utility>

namespace kelvra::Icons {

namespace {

QString& family()
{
    static QString name;
    return name;
}

// Symbol name → Material Icons code point.
const QHash<QString, char32_t>& table()
{
    static const QHash<QString, char32_t> t = {
        // Modules
        {"square.grid.2x2.fill", 0xe9b0},          // drawn (filledGrid); grid_view is hollow
        {"bubbles.and.sparkles.fill", 0xf0ff},     // cleaning_services
        {"envelope.fill", 0xe0be},                 // email
        {"trash.fill", 0xe872},                    // delete
        {"shield.lefthalf.filled", 0xe9e0},        // shield
        {"hand.raised.fill", 0xe925},              // pan_tool
        {"slider.horizontal.3", 0xe429},           // tune
        {"wrench.and.screwdriver.fill", 0xf10b},   // handyman
        {"xmark.app.fill", 0xf230},                // drawn (crossedTile); the font's reads too small
        {"arrow.triangle.2.circlepath", 0xe863},   // autorenew
        {"puzzlepiece.extension.fill", 0xe87b},    // extension
        {"circle.hexagongrid.fill", 0xe6dd},       // bubble_chart
        {"folder.fill", 0xe2c7},                   // folder
        {"doc.on.doc.fill", 0xe173},               // file_copy
        {"scissors", 0xe14e},                      // content_cut
        // Controls and banners
        {"lock.fill", 0xe897},                     // lock
        {"checkmark", 0xe5ca},                     // check
        {"minus", 0xe15b},                         // remove
        {"chevron.right", 0xe5cc},
        {"chevron.left", 0xe5cb},
        {"checkmark.circle.fill", 0xe86c},         // check_circle
        {"xmark.circle.fill", 0xe5c9},             // cancel
        {"questionmark.circle.fill", 0xe887},      // help
        {"exclamationmark.shield.fill", 0xf012},   // gpp_bad
        {"checkmark.seal.fill", 0xef76},           // verified
        {"arrow.uturn.backward", 0xe166},          // undo
        {"switch.2", 0xe9f6},                      // toggle_on
        // Machine
        {"internaldrive.fill", 0xe1db},            // storage
        {"memorychip.fill", 0xe322},               // memory
        {"cpu.fill", 0xe30d},                      // developer_board
        {"battery.100percent.bolt", 0xe1a3},       // battery_charging_full
        {"battery.75percent", 0xebd4},             // battery_5_bar
        {"gauge.with.dots.needle.67percent", 0xe9e4}, // speed
        {"gearshape.2.fill", 0xe8b8},              // settings
        // Maintenance
        {"network", 0xeb2f},                       // lan
        {"clock.arrow.circlepath", 0xe889},        // history
        {"magnifyingglass", 0xe8b6},               // search
        {"list.bullet.rectangle.fill", 0xe0ee},    // list_alt
        {"eye.fill", 0xe8f4},                      // visibility
        // Scan categories
        {"globe", 0xe894},                         // language
        {"safari.fill", 0xe87a},                   // explore
        {"flame.fill", 0xef55},                    // local_fire_department
        {"clock.fill", 0xe8b5},                    // schedule
        {"opticaldiscdrive.fill", 0xe019},         // album
        {"shippingbox.fill", 0xe1a1},              // inventory_2
        {"square.stack.3d.up.fill", 0xe53b},       // layers
        {"sparkles.tv.fill", 0xe1b2},              // dvr
        {"hammer.fill", 0xea59},                   // hardware
        {"keyboard.fill", 0xe312},                 // keyboard
        {"doc.zipper", 0xeb2c},                    // folder_zip
        {"doc.text.fill", 0xe873},                 // description
        {"doc.fill", 0xe24d},                      // insert_drive_file
        {"photo.fill", 0xe410},                    // photo
        {"film.fill", 0xe02c},                     // movie
        {"music.note", 0xe405},                    // music_note
        {"paperclip", 0xe226},                     // attach_file
        {"waveform", 0xe1b8},                      // graphic_eq
    };
    return t;
}

constexpr char32_t kUnknown = 0xe061; // fiber_manual_record: a plain dot

// Our own drawings, where the icon font has no glyph that reads right at small sizes.
// The filled two-by-two grid, which the icon font only has hollow: four rounded tiles
// filling the glyph box the font's icons use (the middle 20 of 24).
QPainterPath filledGrid(qreal size, QPointF centre)
{
    QPainterPath out;
    const qreal box = size * 20.0 / 24.0;
    const qreal gap = box * 0.14;
    const qreal tile = (box - gap) / 2;
    const qreal radius = tile * 0.22;
    const QPointF origin = centre - QPointF(box / 2, box / 2);
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col)
            out.addRoundedRect(QRectF(origin + QPointF(col * (tile + gap), row * (tile + gap)), QSizeF(tile, tile)),
                               radius, radius);
    return out;
}

// An application's tile with a cross cut out of it: the app that goes.
QPainterPath crossedTile(qreal size, QPointF centre)
{
    const qreal box = size * 19.0 / 24.0;
    QPainterPath tile;
    tile.addRoundedRect(QRectF(centre - QPointF(box / 2, box / 2), QSizeF(box, box)), box * 0.24, box * 0.24);
    QPainterPath cross;
    const qreal arm = box * 0.56, bar = box * 0.14;
    for (qreal angle : {45.0, -45.0}) {
        QPainterPath stroke;
        stroke.addRoundedRect(QRectF(-arm / 2, -bar / 2, arm, bar), bar / 2, bar / 2);
        cross = cross.united(QTransform().translate(centre.x(), centre.y()).rotate(angle).map(stroke));
    }
    return tile.subtracted(cross);
}

bool isDrawn(const QString& symbol) { return symbol == u"square.grid.2x2.fill" || symbol == u"xmark.app.fill"; }

QPainterPath drawn(const QString& symbol, qreal size, QPointF centre)
{
    return symbol == u"xmark.app.fill" ? crossedTile(size, centre) : filledGrid(size, centre);
}

} // namespace

bool loadFont()
{
    if (!family().isEmpty())
        return true;
    const QString file = fontFile();
    const int id = file.isEmpty() ? -1 : QFontDatabase::addApplicationFont(file);
    const QStringList names = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (names.isEmpty()) {
        static bool warned = false;
        if (!std::exchange(warned, true))
            qCWarning(lcUi) << "icon font missing, icons are drawn as dots:" << file;
        return false;
    }
    family() = names.first();
    return true;
}

QFont font(qreal size)
{
    loadFont();
    QFont f(family().isEmpty() ? QStringLiteral("Material Icons") : family());
    f.setPixelSize(std::max(1, int(std::lround(size))));
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

bool known(const QString& symbol) { return table().contains(symbol); }

QStringList symbols() { return table().keys(); }

QString fontFile()
{
    static const QString file = Platform::fontFile(QStringLiteral("Material Icons"));
    return file;
}

QString glyph(const QString& symbol)
{
    if (symbol.isEmpty())
        return {};
    const char32_t cp = table().value(symbol, kUnknown);
    return QString::fromUcs4(&cp, 1);
}

void paint(QPainter& p, const QRectF& rect, const QString& symbol, qreal size, const QColor& color)
{
    if (isDrawn(symbol)) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(drawn(symbol, size, rect.center()), color);
        p.restore();
        return;
    }
    const QString g = glyph(symbol);
    if (g.isEmpty())
        return;
    p.save();
    p.setFont(font(size));
    p.setPen(color);
    p.drawText(rect, Qt::AlignCenter, g);
    p.restore();
}

QPainterPath path(const QString& symbol, qreal size, QPointF centre)
{
    if (isDrawn(symbol))
        return drawn(symbol, size, centre);
    QPainterPath out;
    const QString g = glyph(symbol);
    if (g.isEmpty())
        return out;
    const QFont f = font(size);
    out.addText(0, 0, f, g);
    // Centre the glyph's em box rather than its ink so different glyphs line up alike.
    const QFontMetricsF fm(f);
    const qreal w = fm.horizontalAdvance(g);
    const qreal top = -fm.ascent();
    out.translate(centre.x() - w / 2, centre.y() - (top + fm.height() / 2));
    return out;
}

} // namespace kelvra::Icons
