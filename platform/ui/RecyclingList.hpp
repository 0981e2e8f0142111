#pragma once
// A vertical list that only builds the rows in view: a data source says how many rows there are,
// how high each is and fills a row view for a data index; views that leave the viewport go back
// to a pool and are handed out again. Jumps to a row can be animated; scrolling raises events.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Node.hpp"
#include "platform/ui/PointerEvents.hpp"

namespace Platform::UI {

class RecyclingList;

class IRecyclingListDataSource {
public:
    virtual ~IRecyclingListDataSource() = default;
    virtual int GetNumberOfCells(RecyclingList& list) = 0;
    virtual float GetCellViewSize(RecyclingList& list, int dataIndex) = 0;
    // Returns the row object for `dataIndex` (from list.GetCellView, set up with the data).
    virtual Scene::Node& GetCellView(RecyclingList& list, int dataIndex, int cellIndex) = 0;
};

enum class ScrollEase { Linear, InQuad, OutQuad, InOutQuad, OutCubic, InOutCubic, OutQuart };
float ApplyScrollEase(ScrollEase ease, float t);

class RecyclingList : public Scene::Component,
                      public IBeginDragHandler,
                      public IDragHandler,
                      public IEndDragHandler {
public:
    using Template = std::function<void(Scene::Node& row)>;

    // The rows are children of `content` (placed by the list); the list's object is the viewport.
    void SetContent(Scene::Node* content) { _content = content; }
    Scene::Node* Content() const { return _content.Get(); }
    void SetDataSource(IRecyclingListDataSource* source) { _source = source; }
    float Spacing() const { return _spacing; }
    void SetSpacing(float s) { _spacing = s; }
    bool VerticalScrolling() const { return _scrollingEnabled; }
    void SetVerticalScrolling(bool on) { _scrollingEnabled = on; }

    // A recycled row made from `tmpl` (the template's key is `identifier`).
    Scene::Node& GetCellView(const std::string& identifier, const Template& tmpl);

    // Reads the data source again and shows the rows from `normalizedPosition` (0 = top).
    void ReloadData(float normalizedPosition = 0);
    int NumberOfCells() const { return static_cast<int>(_sizes.size()); }

    // Distance scrolled from the top, and the largest it can be.
    float ScrollPosition() const { return _position; }
    void SetScrollPosition(float position);
    float ScrollSize() const;
    // Brings row `dataIndex` to the top of the viewport, animated over `seconds` (0: at once).
    void JumpToDataIndex(int dataIndex, float seconds = 0, ScrollEase ease = ScrollEase::OutQuad,
                         std::function<void()> onComplete = {});
    bool IsJumping() const { return _jumping; }
    // The position of row `dataIndex`'s top edge from the content's top.
    float RowOffset(int dataIndex) const;
    // Data indices of the rows shown now.
    std::vector<int> VisibleDataIndices() const;
    Scene::Node* ViewForDataIndex(int dataIndex) const;
    size_t PooledCount() const;

    // Scrolling starts or stops (drag, inertia or a jump), and every move of the list.
    Core::Event<bool>& OnScrollingChanged() { return _scrollingChanged; }
    Core::Event<float>& OnScrolled() { return _scrolled; }

    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void LateUpdate(const Scene::FrameInfo& frame) override;

private:
    struct Shown {
        int dataIndex;
        std::string identifier;
        Scene::NodeRef node;
    };
    void Refresh();
    void Recycle(Shown& shown);
    void SetScrolling(bool scrolling);
    float ViewportHeight() const;

    Scene::NodeRef _content;
    IRecyclingListDataSource* _source = nullptr;
    float _spacing = 0;
    bool _scrollingEnabled = true;
    std::vector<float> _sizes;
    std::vector<float> _offsets;
    float _position = 0;
    std::vector<Shown> _shown;
    std::map<std::string, std::vector<Scene::NodeRef>> _pool;
    std::string _pendingIdentifier;
    bool _scrolling = false;
    bool _dragging = false;
    float _velocity = 0;
    double _lastDragTime = 0;
    bool _jumping = false;
    float _jumpFrom = 0, _jumpTo = 0, _jumpElapsed = 0, _jumpSeconds = 0;
    ScrollEase _jumpEase = ScrollEase::OutQuad;
    std::function<void()> _jumpComplete;
    Core::Event<bool> _scrollingChanged;
    Core::Event<float> _scrolled;
};

} // namespace Platform::UI
