// LayoutReader: see LayoutReader.h.
#include "engine/ui/LayoutReader.h"

#include "engine/base/AssetReport.h"
#include "engine/base/FileUtils.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutActions.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"

namespace vm {

namespace {

// Turns checked layout data into a tree of widgets. makeWidget creates the node and sets what is
// special to its kind, then build applies the shared properties and recurses into the children.
// Loading from a file reads the bytes and hands them on as text; loading from text parses, builds
// and registers the timeline; loading from data only builds. Faults in the file or its text are
// reported under the file's name and give null.
Widget* makeWidget(const WidgetData& d) {
    switch (d.kind) {
        case WidgetKind::Panel: {
            Panel* p = Panel::create();
            if (p && d.backgroundColor) p->setBackgroundColor(*d.backgroundColor);
            return p;
        }
        case WidgetKind::Button: {
            Button* b = Button::create();
            if (!b) return nullptr;
            // When the file gives a size, this is switched off before the textures load; build
            // then sets the size from the file.
            if (d.size) b->setSizeFollowsPicture(false);
            b->loadTextures(d.normalImage, d.pressedImage, d.disabledImage);
            b->setEnabled(d.enabled);
            return b;
        }
        case WidgetKind::Image: {
            ImageView* v = ImageView::create();
            if (!v) return nullptr;
            if (d.size) v->setSizeFollowsPicture(false);
            v->loadTexture(d.image);
            return v;
        }
        case WidgetKind::AtlasLabel:
            return TextAtlas::create(d.string, d.charMap, d.cellWidth, d.cellHeight, d.startChar);
        case WidgetKind::Text: {
            Text* t = Text::create(d.text, d.font, d.fontSize);
            if (t) t->setTextAlign(d.align);
            return t;
        }
        case WidgetKind::LoadingBar: {
            LoadingBar* bar = LoadingBar::create();
            if (!bar) return nullptr;
            if (d.size) bar->setSizeFollowsPicture(false);
            bar->loadTexture(d.image);
            bar->setPercent(d.percent);
            bar->setDirection(d.direction);
            return bar;
        }
    }
    return nullptr;
}

// A child that cannot be created is skipped together with its subtree, while its siblings are
// still built. Null for the top widget means null for the whole tree.
Widget* build(const WidgetData& d) {
    Widget* w = makeWidget(d);
    if (!w) return nullptr;
    w->setName(d.name);
    // Atlas labels and texts size themselves by their content.
    if (d.size && d.kind != WidgetKind::AtlasLabel && d.kind != WidgetKind::Text) w->setContentSize(*d.size);
    w->setAnchorPoint(d.anchor);
    w->setPosition(d.position);
    w->setScaleX(d.scale.x);
    w->setScaleY(d.scale.y);
    w->setRotation(d.rotation);
    w->setOpacity(d.opacity);
    w->setVisible(d.visible);
    w->setLocalZOrder(d.zOrder);
    w->setTag(d.tag);
    w->setColor(d.color);
    for (const WidgetData& c : d.children) {
        Widget* child = build(c);
        if (child) w->addChild(child, c.zOrder);
    }
    return w;
}

}  // namespace

Widget* LayoutReader::createFromData(const WidgetData& data) { return build(data); }

Widget* LayoutReader::createFromText(const std::string& text, const std::string& file) {
    LayoutParseResult parsed = parseLayout(text);
    if (!parsed) {
        AssetReport::instance().missing("layout", file, parsed.error);
        return nullptr;
    }
    Widget* root = build(parsed.layout->root);
    if (!root) return nullptr;
    root->setLayoutFile(file);
    // The actions are moved out of the parsed data, which is fine here because build has already
    // finished with it. They are registered under the name the caller passed, not the resolved
    // path, so play and releaseActions must be given that same name.
    if (LayoutTimeline* t = LayoutTimeline::create(root, std::move(parsed.layout->actions), file))
        LayoutActions::instance().add(t);
    return root;
}

Widget* LayoutReader::createFromFile(const std::string& file) {
    const std::string path = FileUtils::instance().fullPathForFilename(file);
    if (path.empty()) {
        AssetReport::instance().missing("layout", file);
        return nullptr;
    }
    std::optional<std::vector<unsigned char>> bytes = FileUtils::readFileAtPath(path);
    if (!bytes) {
        AssetReport::instance().missing("layout", file, "unreadable");
        return nullptr;
    }
    // parseLayout applies the same limit, but testing here avoids copying an oversized file into a
    // string first.
    if (bytes->size() > LayoutLimits::kMaxFileBytes) {
        AssetReport::instance().missing("layout", file, "the file is larger than 4 MiB");
        return nullptr;
    }
    return createFromText(std::string(bytes->begin(), bytes->end()), file);
}

}  // namespace vm
