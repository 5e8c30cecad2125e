/*
 * Runs one command per call over map files: run() checks the arguments, hands the files to the
 * method for the command and returns its exit code. Those methods first call open(), which loads
 * into the one MapDocument the tool owns, so the counts, warnings and pictures that follow
 * describe the file read last and need a successful open(). The two check commands report an
 * unreadable file on the normal output, as one of their result lines; the others use the error
 * stream.
 */
#include "maptool.h"

#include "mapformat.h"
#include "mapwarnings.h"

#include "areaconstraintentity.h"
#include "boxentity.h"
#include "dummyentity.h"
#include "entity.h"
#include "entitytypes.h"
#include "imagecache.h"
#include "levelcheck.h"
#include "mapdocument.h"
#include "mapmath.h"
#include "maprenderer.h"
#include "portalentity.h"

#include <QCommandLineParser>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QTextStream>
#include <cmath>

namespace {

// Printed as part of the help text. The margin and the exit codes are written out by hand here, so
// they have to be changed together with RenderMargin and the values the commands return. It is
// read as Latin-1, so keep it to plain characters.
const char* const Description =
    "Reads, checks, converts and renders Stage Crafter map files without a window.\n"
    "Maps are read and written exactly as the editor's Open and Save do it, on a\n"
    "canvas 7000 units high; images resolve against the working directory.\n"
    "\n"
    "Commands:\n"
    "  check FILE...       One line per file: \"FILE: ok: C creatures, E entities,\n"
    "                      I images\" (followed by \", water\" when the map has a\n"
    "                      water surface), or \"FILE: error: LINE:COLUMN: message\"\n"
    "                      (\"FILE: error: message\" when the problem is not at a\n"
    "                      place in the text). Then one \"FILE: warning: ...\" line\n"
    "                      per finding: entity element names that no rule and no\n"
    "                      palette entry knows, missing or unreadable image files,\n"
    "                      attributes the editor reads as integers that are not\n"
    "                      integers (read as 0), and \"z\" values that are not\n"
    "                      finite numbers (sorted as 0). A finding in an element\n"
    "                      starts with the LINE:COLUMN of the \">\" that ends its\n"
    "                      start tag.\n"
    "  check --level FILE... One \"FILE: problem: ...\" line per thing that makes\n"
    "                      the level unplayable (no creature, no leader or two, a\n"
    "                      switch without targets, two equal objects in one place,\n"
    "                      a portal that leads to itself, an empty area\n"
    "                      constraint), or \"FILE: level ok\"; errors as above.\n"
    "  info FILE           The map's properties, one \"key: value\" line each, keyed\n"
    "                      by their XML attribute names (line breaks in values are\n"
    "                      written as \\n), then the counts.\n"
    "  list FILE           One tab-separated line per entry of the drawing order,\n"
    "                      back to front: type name, kind, x, y, width, height, z,\n"
    "                      x and y as the file has them. Kinds: 0 creature,\n"
    "                      1 game object, 2 image, -1 stand-in for an object\n"
    "                      connected to a switch, -2 switch connector.\n"
    "  resave IN OUT       Open IN and save it to OUT, as Open and Save do (the\n"
    "                      version goes up by one, the date becomes today).\n"
    "  render IN OUT.png   Paint the map as the canvas does (background, objects,\n"
    "                      water; no grid, no selection) over the rectangle spanning\n"
    "                      its content plus a margin of 32 units.\n"
    "\n"
    "Counts: creatures are the \"Vontrel\" elements, images the elements of the\n"
    "\"Images\" sections, entities the game objects of the \"Entities\" sections,\n"
    "those connected to switches included; a portal with its exit and an area\n"
    "constraint with its area count once, and the water surface is no entity.\n"
    "\n"
    "Exit status: 0 success; 1 a file could not be read or written (with --strict\n"
    "also warnings); 2 wrong usage; 3 check --level found problems in a level.";

// In map units, added before scaling: at zoom 2 the border is 64 pixels wide.
constexpr int RenderMargin = 32;
// Bounds the memory: a picture of 16384 by 16384 pixels at four bytes each already takes 1 GiB.
constexpr qint64 MaxPictureSide = 16384;
// The option's help and its error message name this limit as a plain 8, so they change with it.
constexpr double MaxZoom = 8.0;

// Keeps a property on its one line of output, in a form that can be turned back.
QString oneLine(QString value)
{
    // Backslashes have to come first, or the ones added for line breaks would be doubled too. In
    // this order a line break becomes \n, while a backslash followed by an n in the text becomes
    // \\n, and the two stay distinct.
    value.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    value.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    value.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    return value;
}

// Serves loading and saving alike. The position is left out when the error has none, since the
// problem then lies with the file and not at a place in its text.
QString errorLine(const QString& file, const MapFileError& error)
{
    if (!error.hasPosition())
        return QStringLiteral("%1: error: %2").arg(file, error.message);
    return QStringLiteral("%1: error: %2:%3: %4").arg(file).arg(error.line).arg(error.column).arg(error.message);
}

// The span of the map's content in map units with the margin around it, right
// and bottom one past the last unit, computed wide: a hostile file can put
// objects at the limits of int. Negative sizes count as empty here.
MapFormat::Extent contentSpan(const MapDocument& map)
{
    MapFormat::Extent span;
    bool first = true;
    for (Entity* e : map.entities) {
        // A portal's exit and a constraint's area are listed through their
        // first half, but lie wherever they were put.
        Entity* other = nullptr;
        if (auto* portal = dynamic_cast<PortalEntity*>(e))
            other = portal->partner();
        else if (auto* area = dynamic_cast<AreaConstraintEntity*>(e))
            other = area->partner();
        // Both halves of a pair go through the same steps; for other entities the second pointer
        // is null and is skipped.
        for (Entity* part : {e, other}) {
            if (!part)
                continue;
            const QPoint p = part->pos();
            const QSize s = part->size();
            // Widened before the addition: x = 2147483647 with width 64 gives 2147483711, which an
            // int cannot hold. A box at 64 with width 64 ends at 128.
            const qint64 right = qint64(p.x()) + qMax(0, s.width());
            const qint64 bottom = qint64(p.y()) + qMax(0, s.height());
            // The first part sets the edges instead of being compared with their starting values.
            // A lone box at x = 64 thus gives a left edge of 64 and is not stretched to some value
            // that was there before.
            span.left = first ? p.x() : qMin<qint64>(span.left, p.x());
            span.top = first ? p.y() : qMin<qint64>(span.top, p.y());
            span.right = first ? right : qMax(span.right, right);
            span.bottom = first ? bottom : qMax(span.bottom, bottom);
            first = false;
        }
    }
    if (map.hasWater) {
        // The band starts at the water surface; show where it begins.
        span.top = first ? map.waterLevel : qMin<qint64>(span.top, map.waterLevel);
        // The water adds at least one unit below its surface, so the band shows even when the
        // objects all lie above it.
        span.bottom = first ? qint64(map.waterLevel) + 1 : qMax<qint64>(span.bottom, qint64(map.waterLevel) + 1);
        // A map with nothing but water has no horizontal extent of its own. It gets one unit from
        // x = 0, which with the margins makes a picture of 65 by 65 units.
        if (first) {
            span.left = 0;
            span.right = 1;
        }
    }
    span.left -= RenderMargin;
    span.top -= RenderMargin;
    span.right += RenderMargin;
    span.bottom += RenderMargin;
    return span;
}

} // namespace

// The streams are held by reference, as a QTextStream cannot be copied, so they must outlive the
// tool. The document is made once and loaded into again for each file.
MapTool::MapTool(QTextStream& out, QTextStream& err)
    : out(out)
    , err(err)
    , map(std::make_unique<MapDocument>())
{
}

// Defined here because destroying the unique_ptr needs the complete MapDocument.
MapTool::~MapTool() = default;

// The checks go from general to particular: syntax, help, command, options that do not fit the
// command, number of files. Wrong usage is thus answered before a file is read or written.
int MapTool::run(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(Description));
    // Makes -zoom mean the same as --zoom; by default the parser would read it as the separate
    // letters z, o, o and m.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption strictOption(QStringLiteral("strict"), QStringLiteral("check: count warnings as errors."));
    const QCommandLineOption levelOption(QStringLiteral("level"),
                                         QStringLiteral("check: look for what makes the level unplayable instead."));
    const QCommandLineOption zoomOption(QStringLiteral("zoom"),
                                        QStringLiteral("render: scale the picture by Z (above 0, at most 8; default 1)."),
                                        QStringLiteral("Z"), QStringLiteral("1"));
    parser.addOption(strictOption);
    parser.addOption(levelOption);
    parser.addOption(zoomOption);
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("check, info, list, resave or render."));
    parser.addPositionalArgument(QStringLiteral("files"), QStringLiteral("The files the command works on."),
                                 QStringLiteral("FILE..."));

    // Returns the exit code so that a caller can report and leave in one statement. It flushes
    // itself because those early returns skip the flush at the end of run().
    auto usageError = [&](const QString& message) {
        err << message << '\n' << '\n' << parser.helpText();
        err.flush();
        return int(ExitUsage);
    };

    // parse() hands errors back, while process() would end the program with a status of its own.
    // It also leaves --help to the code below.
    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    if (parser.isSet(helpOption)) {
        out << parser.helpText();
        out.flush();
        return ExitOk;
    }

    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        return usageError(QStringLiteral("No command given."));
    const QString command = positional.first();
    const QStringList files = positional.mid(1);

    // An option that the command would ignore is refused, so that a mistaken call does not look as
    // if it had worked.
    if (parser.isSet(strictOption) && command != QLatin1String("check"))
        return usageError(QStringLiteral("--strict applies to check only."));
    if (parser.isSet(levelOption) && command != QLatin1String("check"))
        return usageError(QStringLiteral("--level applies to check only."));
    if (parser.isSet(levelOption) && parser.isSet(strictOption))
        return usageError(QStringLiteral("--level and --strict do not go together."));
    // isSet() is true when the option was given on the command line, not for its default of "1",
    // so other commands pass this check without --zoom.
    if (parser.isSet(zoomOption) && command != QLatin1String("render"))
        return usageError(QStringLiteral("--zoom applies to render only."));

    // Reports the wrong number itself; the callers just return ExitUsage and must not print a
    // second message.
    auto wantFiles = [&](int count, const char* names) {
        if (files.size() == count)
            return true;
        usageError(QStringLiteral("%1 takes %2.").arg(command, QString::fromLatin1(names)));
        return false;
    };

    int result = ExitUsage;
    if (command == QLatin1String("check")) {
        if (files.isEmpty())
            return usageError(QStringLiteral("check takes one or more map files."));
        result = parser.isSet(levelOption) ? checkLevels(files) : check(files, parser.isSet(strictOption));
    } else if (command == QLatin1String("info")) {
        if (!wantFiles(1, "one map file"))
            return ExitUsage;
        result = info(files.first());
    } else if (command == QLatin1String("list")) {
        if (!wantFiles(1, "one map file"))
            return ExitUsage;
        result = list(files.first());
    } else if (command == QLatin1String("resave")) {
        if (!wantFiles(2, "a map file to read and a file to write"))
            return ExitUsage;
        result = resave(files.at(0), files.at(1));
    } else if (command == QLatin1String("render")) {
        if (!wantFiles(2, "a map file and the PNG file to write"))
            return ExitUsage;
        bool ok = false;
        const double zoom = parser.value(zoomOption).toDouble(&ok);
        // Written as a negation because NaN fails every comparison: "nan" parses as a number but
        // is not above 0, so it is refused here. Infinity is caught by the upper limit.
        if (!ok || !(zoom > 0.0) || zoom > MaxZoom)
            return usageError(QStringLiteral("--zoom wants a number above 0 and at most 8, not \"%1\".")
                                  .arg(parser.value(zoomOption)));
        result = render(files.at(0), files.at(1), zoom);
    } else {
        return usageError(QStringLiteral("Unknown command \"%1\".").arg(command));
    }
    // The commands do not flush, so their output is pushed out here before the result is returned.
    out.flush();
    err.flush();
    return result;
}

// The caller chooses where the error line goes. After false the document holds nothing to work
// with, and the callers move on to the next file or leave.
bool MapTool::open(const QString& file, QTextStream& errorStream)
{
    if (mapFile.load(file, *map))
        return true;
    errorStream << errorLine(file, mapFile.error()) << '\n';
    return false;
}

MapTool::Counts MapTool::counts()
{
    Counts result;
    for (Entity* e : map->entities) {
        switch (e->kind()) {
        case KindVontrel:
            ++result.creatures;
            break;
        case KindEntity:
            ++result.entities;
            break;
        case KindImage:
            ++result.images;
            break;
        default:
            // A stand-in is listed for every object connected to a switch.
            if (auto* dummy = dynamic_cast<DummyEntity*>(e); dummy && dummy->wrappedEntity)
                ++result.entities;
            break;
        }
    }
    result.water = map->hasWater;
    return result;
}

// Adds at most one warning per picture file, not per object: three trees with the same missing
// picture give one line. The set belongs to the caller and must be fresh for each map.
void MapTool::collectImageWarnings(Entity* entity, QSet<QString>& files, QStringList& warnings)
{
    if (auto* dummy = dynamic_cast<DummyEntity*>(entity))
        entity = dummy->wrappedEntity;
    if (!entity)
        return;
    const int kind = entity->kind();
    if (kind != KindVontrel && kind != KindEntity && kind != KindImage)
        return;
    QString file = EntityTypes::imageFileFor(kind, entity->typeName());
    // An invisible box is drawn with a different picture from the one its type name leads to, so
    // that one has to be tested instead.
    if (auto* box = dynamic_cast<BoxEntity*>(entity); box && box->invisible)
        file = QStringLiteral("img/entities/InvisibleBox.png");
    // A map near the limits may name a picture of its own for every object.
    if (files.contains(file))
        return;
    // Remembered before the attempt to load, so a file that fails is not tried again for the next
    // object.
    files.insert(file);
    if (ImageCache::load(file).isNull())
        warnings << QStringLiteral("missing or unreadable image %1 (for \"%2\")").arg(file, entity->typeName());
}

int MapTool::check(const QStringList& files, bool strict)
{
    bool failed = false;
    for (const QString& file : files) {
        // The warnings about the file's elements come from the one reading
        // that opens it.
        MapWarnings found;
        // The watcher points at a local of this turn of the loop. It is taken away right after the
        // load, before the failure branch can continue, so the reader is not left with a pointer
        // to a destroyed object.
        mapFile.watcher = &found;
        const bool opened = open(file, out);
        mapFile.watcher = nullptr;
        // One bad file does not end the run; the rest are still checked, and the failure shows in
        // the exit code.
        if (!opened) {
            failed = true;
            continue;
        }
        const Counts c = counts();
        out << QStringLiteral("%1: ok: %2 creatures, %3 entities, %4 images%5")
                   .arg(file)
                   .arg(c.creatures)
                   .arg(c.entities)
                   .arg(c.images)
                   .arg(c.water ? QStringLiteral(", water") : QString())
            << '\n';
        QStringList warnings = found.warnings();
        // Emptied for each file, so a picture missing from two maps is reported for both.
        QSet<QString> pictures;
        for (Entity* e : qAsConst(map->entities))
            collectImageWarnings(e, pictures, warnings);
        for (const QString& warning : qAsConst(warnings))
            out << file << ": warning: " << warning << '\n';
        // Without strict, warnings are printed but leave the exit code at success.
        if (strict && !warnings.isEmpty())
            failed = true;
    }
    return failed ? ExitFailed : ExitOk;
}

int MapTool::checkLevels(const QStringList& files)
{
    // Two flags, because the results rank: one unreadable file and one level with problems give
    // ExitFailed, the level alone gives ExitLevelProblems. Neither stops the loop.
    bool unreadable = false;
    bool problems = false;
    for (const QString& file : files) {
        if (!open(file, out)) {
            unreadable = true;
            continue;
        }
        const QVector<LevelProblem> found = LevelCheck::run(*map);
        for (const LevelProblem& problem : found)
            out << file << ": problem: " << problem.text << '\n';
        if (found.isEmpty())
            out << file << ": level ok\n";
        problems = problems || !found.isEmpty();
    }
    // A file that cannot be read says more than a level with problems.
    return unreadable ? ExitFailed : problems ? ExitLevelProblems : ExitOk;
}

int MapTool::info(const QString& file)
{
    if (!open(file, err))
        return ExitFailed;
    // What the file gave the map, before any save stamps it.
    const MapProperties p = map->properties();
    // A list of pairs keeps the lines in the order written here, where a map would sort them by
    // key. An invalid date turns into an empty string, so its line then has a key and no value.
    const QList<QPair<const char*, QString>> lines = {
        {"points_needed", QString::number(p.pointsNeeded)},
        {"seed", QString::number(p.seed)},
        {"version", QString::number(p.version)},
        {"visible", QString::number(p.visible ? 1 : 0)},
        {"unlocked", QString::number(p.unlocked ? 1 : 0)},
        {"completed", QString::number(p.completed ? 1 : 0)},
        {"name", p.name},
        {"author", p.author},
        {"difficulty", QString::number(p.difficulty)},
        {"description", p.description},
        {"date", p.date.toString(QStringLiteral("yyyy-MM-dd"))},
        {"bgm", p.bgm},
        {"map_format", QString::number(p.mapFormat)},
        {"x_adjust", QString::number(p.xAdjust)},
        {"y_adjust", QString::number(p.yAdjust)},
    };
    for (const auto& line : lines)
        out << line.first << ": " << oneLine(line.second) << '\n';
    const Counts c = counts();
    out << "creatures: " << c.creatures << '\n'
        << "entities: " << c.entities << '\n'
        << "images: " << c.images << '\n'
        << "water: " << (c.water ? "yes" : "no") << '\n';
    return ExitOk;
}

int MapTool::list(const QString& file)
{
    if (!open(file, err))
        return ExitFailed;
    for (Entity* e : qAsConst(map->entities)) {
        const QRect r = e->rect();
        // The rectangle is in canvas coordinates; toFile() turns its corner back into those of the
        // file. Width and height are printed unconverted, and z is the attribute's own text, so a
        // missing z leaves the last field empty.
        const QPoint at = map->toFile(r.topLeft());
        out << e->typeName() << '\t' << e->kind() << '\t' << at.x() << '\t' << at.y() << '\t' << r.width() << '\t'
            << r.height() << '\t' << e->attributes.value(QStringLiteral("z")) << '\n';
    }
    return ExitOk;
}

int MapTool::resave(const QString& in, const QString& outFile)
{
    if (!open(in, err))
        return ExitFailed;
    // The output is not touched until the input has been read in full, so a failed load leaves an
    // existing OUT as it was. A failed save is reported under the output's name.
    if (!mapFile.save(outFile, *map)) {
        err << errorLine(outFile, mapFile.error()) << '\n';
        return ExitFailed;
    }
    return ExitOk;
}

int MapTool::render(const QString& in, const QString& outFile, double zoom)
{
    if (!open(in, err))
        return ExitFailed;
    const MapFormat::Extent span = contentSpan(*map);
    // Computed in double, so a huge span times the zoom cannot overflow. Rounding up keeps the
    // last partial pixel: 129 units at zoom 0.5 are 64.5, so the picture gets 65.
    const double width = std::ceil(double(span.right - span.left) * zoom);
    const double height = std::ceil(double(span.bottom - span.top) * zoom);
    // Has to come before the conversion to int below, which is undefined for a double beyond the
    // range of int.
    if (width > MaxPictureSide || height > MaxPictureSide) {
        err << QStringLiteral("%1: error: the picture would be %2 x %3 pixels; the limit is %4 on each side "
                              "(a smaller --zoom helps)")
                   .arg(in)
                   .arg(width, 0, 'f', 0)
                   .arg(height, 0, 'f', 0)
                   .arg(MaxPictureSide)
            << '\n';
        return ExitFailed;
    }

    QImage picture(qMax(1, int(width)), qMax(1, int(height)), QImage::Format_ARGB32_Premultiplied);
    // QImage signals a failed allocation by being null, and painting on it would have no effect.
    if (picture.isNull()) {
        err << in << ": error: not enough memory for the picture\n";
        return ExitFailed;
    }
    {
        // The inner block ends the painter before the picture is saved, so that its work on the
        // image is complete.
        QPainter painter(&picture);
        // The canvas fills only from its origin on; content left of or above
        // it is painted on the same background.
        painter.fillRect(picture.rect(), MapRenderer::backgroundBrush());
        // Scaling is set first, so the shift below counts in map units: a point lands at zoom
        // times its distance from the span's edge. With a box at x = 64 the left edge is 32, and
        // at zoom 2 the box starts at pixel 64, twice the margin.
        painter.scale(zoom, zoom);
        painter.translate(-double(span.left), -double(span.top));
        // The area is measured from the canvas origin, not from the span's left or top. It is
        // clamped because the span may exceed int, and is 0 when the content lies wholly on the
        // negative side.
        const QSize area(qMax(0, MapMath::clampToInt(span.right)), qMax(0, MapMath::clampToInt(span.bottom)));
        MapRenderer::paintMap(painter, *map, area);
        if (map->hasWater && span.left < 0) {
            // The canvas's band starts at its left edge, x = 0.
            const QRectF strip(QPointF(double(span.left), map->waterLevel), QPointF(0.0, double(span.bottom)));
            painter.fillRect(strip, MapRenderer::waterColor());
        }
    }
    // The format is given outright, so the output is a PNG whatever the file name ends in.
    if (!picture.save(outFile, "PNG")) {
        err << outFile << ": error: the picture could not be written\n";
        return ExitFailed;
    }
    return ExitOk;
}
