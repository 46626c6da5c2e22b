/*
 * Registers each live window in one process-wide, mutex-guarded table from construction to
 * destruction, so that a handle can be turned back into its window. The table holds plain pointers
 * and owns nothing.
 */
#include "host/qxcvmfc/cwnd.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

namespace {

struct Table {
    std::mutex mutex;
    std::unordered_map<HWND, Window*> windows;
    uintptr_t nextHandle = 0x10000;
};

Table& GetTable() {
    static Table table;
    return table;
}

} // namespace

CWnd::CWnd(CWnd* parent) : parent_(parent) {
    Table& table = GetTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    // The counter only grows, so a destroyed window's handle is not given out again; the first is
    // 0x10004.
    table.nextHandle += 4;
    m_hWnd = reinterpret_cast<HWND>(table.nextHandle);
    table.windows[m_hWnd] = this;
}

CWnd::~CWnd() {
    Table& table = GetTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    table.windows.erase(m_hWnd);
}

CWnd* CWnd::FromHandle(HWND handle) {
    if (handle == nullptr)
        return nullptr;
    Table& table = GetTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto it = table.windows.find(handle);
    return it == table.windows.end() ? nullptr : it->second;
}
