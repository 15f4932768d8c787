// Routes and filters by path pattern. A pattern without a star names one
// path exactly; a segment that begins with a star takes the whole rest of
// the path, and whatever follows the star is not compared ("/static/img/*",
// "/*.png"). An exact route always wins over a star route.
#pragma once

#include <httplib.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "server/controller.h"

namespace vantorel {

// When a filter runs: ahead of everything else, or just before routing.
enum class FilterStage { BeforeStatic, BeforeRouter };

// A filter returns false when it has answered and the request ends there.
using Filter = std::function<bool(Context&)>;

class Router {
 public:
  void Handle(std::string pattern, std::shared_ptr<Controller> controller);
  void InsertFilter(std::string pattern, FilterStage stage, Filter filter);
  // The answer when no route takes a path.
  void SetNotFound(std::function<void(Context&)> handler);

  // Runs the filters of both stages, then the route's handler. `reader`
  // is the unread body of a streamed route, else null.
  void Serve(const httplib::Request& req, httplib::Response& res,
             const httplib::ContentReader* reader = nullptr) const;

  static bool Matches(std::string_view pattern, std::string_view path);

 private:
  struct Route {
    std::string pattern;
    std::shared_ptr<Controller> controller;
  };
  struct StagedFilter {
    std::string pattern;
    FilterStage stage;
    Filter filter;
  };

  Controller* find(std::string_view path) const;
  bool runFilters(FilterStage stage, Context& c) const;

  std::vector<Route> routes_;
  std::vector<StagedFilter> filters_;
  std::function<void(Context&)> notFound_;
};

}  // namespace vantorel
