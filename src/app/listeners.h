#pragma once
// TListeners: the subscribers of one event, called in subscription order.
// A subscriber keeps the id Add returns to leave again.
#include <functional>
#include <utility>
#include <vector>

namespace vesk {

template <class... Args>
class TListeners {
 public:
  using TFn = std::function<void(Args...)>;
  int Add(TFn fn) {
    m_list.emplace_back(++m_last, std::move(fn));
    return m_last;
  }
  void Remove(int id) {
    std::erase_if(m_list, [id](const auto& e) { return e.first == id; });
  }
  bool Empty() const { return m_list.empty(); }
  // A listener may subscribe or leave while it is called.
  void operator()(Args... args) const {
    const auto list = m_list;
    for (const auto& e : list) e.second(args...);
  }

 private:
  std::vector<std::pair<int, TFn>> m_list;
  int m_last = 0;
};

}  // namespace vesk
