// Process entry: read the port, prepare the data under the executable's
// directory (or the one --data names), bring up the registries, then serve
// until SIGINT or SIGTERM, after which everything acknowledged is written
// out before the end.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "common/log.h"
#include "server/backup.h"
#include "server/command_line.h"
#include "server/health.h"
#include "server/http_server.h"
#include "server/request_info.h"
#include "server/stop_signals.h"
#include "server/test_hooks.h"
#include "store/store_shutdown.h"
#include "store/model_mgr.h"
#include "server/upload_controller.h"
#include "store/upload_accept.h"
#include "store/user_mgr.h"

namespace {

// The registries' writers wait on their queues for the process's life; the
// process ends here without running static destructors, so a writer thread
// can never turn a normal end into an abort. Exit status 0 in every case.
[[noreturn]] void end() {
  std::fflush(nullptr);
  std::_Exit(0);
}

// The data folder: the one --data (or VANTOREL_DATA) names, else the
// executable's own. Returns the error text.
std::string dataRoot(const vantorel::CommandLine& line, const std::string& program, std::string& root) {
  return line.dataDir ? vantorel::DataRootOf(*line.dataDir, root) : vantorel::RootDirOf(program, root);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vantorel;
  BlockStopSignals();  // before any thread: only the watcher takes them
  static HttpServer http;  // the route table is fixed before the command line is read
  Log out = Log::Stdout();
  const std::string program = argc > 0 ? argv[0] : "vantorel";

  CommandLine line = ParseCommandLine(argc, argv, std::cerr);
  ApplyEnvironment(line, std::cerr, [](const char* name) -> const char* { return std::getenv(name); });
  const int64_t port = line.port;
  std::cerr.flush();
  // The two commands work on the data folder and end with their own status.
  if (!line.backupFile.empty() || !line.restoreFile.empty()) {
    std::string root;
    if (auto err = dataRoot(line, program, root); !err.empty()) {
      out("程序运行遇到错误1：", err);
      std::fflush(nullptr);
      std::_Exit(1);
    }
    int status = !line.backupFile.empty() ? RunBackupCommand(root, line.backupFile, std::cout)
                                          : RunRestoreCommand(root, line.restoreFile, std::cout);
    std::cout.flush();
    std::fflush(nullptr);
    std::_Exit(status);
  }
  if (port == 0) {
    out("请使用\"", program, "-p 端口\"", "运行程序，然后使用浏览器http访问");
    out("建议使用nohup方式运行:nohup", program, "-p 端口 > r.log 2>&1 &");
    end();
  }
  // A stop during loading lets the loading finish; Run then returns at once.
  OnStopSignal([] { http.Stop(); });

  std::string root;
  if (auto err = dataRoot(line, program, root); !err.empty()) {
    out("程序运行遇到错误1：", err);
    end();
  }
  if (line.uploadLimit) SetMaxUploadBytes(*line.uploadLimit);
  SetTrustProxy(line.trustProxy.value_or(false));
  if (line.accessLog.value_or(false)) http.EnableAccessLog();
  if (auto err = GetMgr().SetRootDir(root); !err.empty()) {
    out("程序运行遇到错误2：", err);
    end();
  }
  out("开始初始化数据");
  if (auto err = GetMgr().LoadFromFiles(); !err.empty()) {
    out("程序运行遇到错误3：", err);
    end();
  }
  RemoveIncomingUploads(GetMgr().GetUploadDir());  // half-received before a crash
  if (auto err = GetUserMgr().SetRootDir(root); !err.empty()) {
    out("程序运行遇到错误4：", err);
    end();
  }
  if (auto err = GetUserMgr().LoadFromFile(); !err.empty()) {
    out("程序运行遇到错误5：", err);
    end();
  }
  // An unattended install gives the first system password at start; otherwise
  // a setup code keeps the first visitor who reaches the port from claiming
  // the server.
  std::string startPassword;
  if (auto err = ReadStartPassword(line.passwordFile, startPassword); !err.empty()) {
    out("程序运行遇到错误6：", err);
    end();
  }
  ::unsetenv("VANTOREL_PASSWORD");
  if (!startPassword.empty()) {
    if (GetUserMgr().IsSystemInitialized()) {
      out("系统密码早已设置，未使用启动时给出的密码 (the system password is already set; the one given at start was not used)");
    } else if (auto err = GetUserMgr().DoSystemInit(startPassword); !err.empty()) {
      out("程序运行遇到错误6：", err);
      end();
    } else {
      out("已按启动时给出的密码设置系统密码 (system password set from the one given at start)");
    }
  }
  std::string setupCode;
  if (auto err = GetUserMgr().PrepareSetupCode(setupCode); !err.empty()) {
    out("程序运行遇到错误6：", err);
    end();
  }
#ifdef VANTOREL_TEST_HOOKS
  ApplyTestEnvironment();
#endif
  SetHealthReady(root);
  const std::string address = line.listen.value_or("");
  if (auto err = WriteBackupKey(root, address, port); !err.empty())
    out(LogTimestamp(), "备份钥匙无法写入，--backup 不可用 (no backup key, --backup will not work):", err);
  out("开始通过端口：", port, "对外服务，请通过浏览器访问");
  if (!setupCode.empty()) {
    const std::string where = GetUserMgr().SetupCodePath();
    out("设置码:", setupCode, "（设置系统密码时需要输入；它也保存在", where, "中）");
    out("setup code:", setupCode, "(needed to set the system password; also kept in", where + ")");
  }
  if (!http.Run(port, address) && !address.empty())
    out(LogTimestamp(), "无法在此地址监听 (cannot listen on this address):", address, "port", port);
  // Requests have ended; accepted conversions finish and the writers drain.
  ShutdownStore();
  end();
}
