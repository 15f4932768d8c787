#include "server/router.h"

namespace vantorel {

namespace {

bool hasStar(std::string_view pattern) { return pattern.find('*') != std::string_view::npos; }

// The fixed part of a star pattern: everything before the segment that
// begins with the star.
std::string_view starPrefix(std::string_view pattern) {
  size_t star = pattern.find("/*");
  return star == std::string_view::npos ? pattern : pattern.substr(0, star + 1);
}

}  // namespace

bool Router::Matches(std::string_view pattern, std::string_view path) {
  if (!hasStar(pattern)) return pattern == path;
  return path.starts_with(starPrefix(pattern));
}

void Router::Handle(std::string pattern, std::shared_ptr<Controller> controller) {
  routes_.push_back({std::move(pattern), std::move(controller)});
}

void Router::InsertFilter(std::string pattern, FilterStage stage, Filter filter) {
  filters_.push_back({std::move(pattern), stage, std::move(filter)});
}

void Router::SetNotFound(std::function<void(Context&)> handler) { notFound_ = std::move(handler); }

Controller* Router::find(std::string_view path) const {
  for (const auto& r : routes_)
    if (!hasStar(r.pattern) && r.pattern == path) return r.controller.get();
  // Among star routes the longest fixed part is the most specific.
  const Route* best = nullptr;
  for (const auto& r : routes_)
    if (hasStar(r.pattern) && Matches(r.pattern, path) &&
        (!best || starPrefix(r.pattern).size() > starPrefix(best->pattern).size()))
      best = &r;
  return best ? best->controller.get() : nullptr;
}

bool Router::runFilters(FilterStage stage, Context& c) const {
  for (const auto& f : filters_)
    if (f.stage == stage && Matches(f.pattern, c.req.path) && !f.filter(c)) return false;
  return true;
}

void Router::Serve(const httplib::Request& req, httplib::Response& res,
                   const httplib::ContentReader* reader) const {
  Context c{req, res, reader};
  if (!runFilters(FilterStage::BeforeStatic, c)) return;
  if (!runFilters(FilterStage::BeforeRouter, c)) return;
  // Controllers keep no per-request state, so one instance serves every request.
  if (auto* controller = find(req.path)) {
    controller->Dispatch(c);
  } else if (notFound_) {
    notFound_(c);
  } else {
    res.status = 404;
  }
}

}  // namespace vantorel
