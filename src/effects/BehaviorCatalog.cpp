#include "effects/BehaviorCatalog.h"

#include "effects/BehaviorCatalogLists.h"

#include <QHash>
#include <QLocale>

namespace BehaviorCatalog {

namespace {

const QHash<QString, const Behavior*>& index()
{
    static const QHash<QString, const Behavior*> byID = [] {
        QHash<QString, const Behavior*> result;
        for (const Behavior& behavior : all()) {
            Q_ASSERT_X(!result.contains(behavior.id), "BehaviorCatalog", "behaviour identifiers repeat");
            result.insert(behavior.id, &behavior);
        }
        return result;
    }();
    return byID;
}

// The form in which search compares texts. Neither QCollator nor QString
// offers a locale-aware substring search, so both sides are brought to one
// form and compared exactly: lower-cased by the user's locale (which knows,
// say, the Turkish dotless i), then case-folded for the letters whose lower
// case still differs (final sigma), all in canonical composition so that
// canonically equivalent spellings meet. Accents survive every step, so
// "é" does not match "e".
QString searchForm(const QString& text)
{
    return QLocale()
        .toLower(text.normalized(QString::NormalizationForm_C))
        .toCaseFolded()
        .normalized(QString::NormalizationForm_C);
}

bool matchesText(const Behavior& behavior, const QString& foldedQuery)
{
    return searchForm(behavior.name).contains(foldedQuery) || searchForm(behavior.summary).contains(foldedQuery)
        || searchForm(displayName(behavior.category)).contains(foldedQuery);
}

} // namespace

const std::vector<Behavior>& all()
{
    static const std::vector<Behavior> behaviors = [] {
        std::vector<Behavior> result;
        for (auto list : {BehaviorCatalogLists::entrance, BehaviorCatalogLists::exit, BehaviorCatalogLists::emphasis,
                          BehaviorCatalogLists::motion, BehaviorCatalogLists::opacity, BehaviorCatalogLists::scale,
                          BehaviorCatalogLists::rotation, BehaviorCatalogLists::crop, BehaviorCatalogLists::effects,
                          BehaviorCatalogLists::audio, BehaviorCatalogLists::text}) {
            for (Behavior& behavior : list())
                result.push_back(std::move(behavior));
        }
        return result;
    }();
    return behaviors;
}

const Behavior* behavior(const QString& id)
{
    return index().value(id, nullptr);
}

std::vector<Behavior> behaviors(const QString& matching, std::optional<LayerKind> kind)
{
    const QString query = matching.trimmed();
    const QString foldedQuery = searchForm(query);
    std::vector<Behavior> result;
    for (const Behavior& behavior : all()) {
        if (kind && !behavior.applies(*kind))
            continue;
        if (query.isEmpty() || matchesText(behavior, foldedQuery))
            result.push_back(behavior);
    }
    return result;
}

std::vector<Group> grouped(const QString& matching, std::optional<LayerKind> kind)
{
    const std::vector<Behavior> found = behaviors(matching, kind);
    std::vector<Group> result;
    for (BehaviorCategory category : allCases<BehaviorCategory>()) {
        Group group{category, {}};
        for (const Behavior& behavior : found) {
            if (behavior.category == category)
                group.behaviors.push_back(behavior);
        }
        if (!group.behaviors.empty())
            result.push_back(std::move(group));
    }
    return result;
}

} // namespace BehaviorCatalog
