#pragma once
// The two records of the redundant-connection equipment forms beside their
// equipment record: the connection options (EqtOptRecord, bound by the
// options dialogs) and the redundant connections (EqtRedRecord, bound by the
// redundancy dialogs). Each field is named after the dialog control bound to
// it; the host texts have no control. Like the equipment record, both are
// trivially copyable with no implicit padding, so that a byte copy is a
// faithful backup and a wipe clears every byte.
//
// EqtRedRecord holds the main connection (M1E1, a copy of the equipment's own
// address) and five path blocks in record order Med1Eqt2, Med2Eqt1, Med2Eqt2,
// Cnx4, Cnx5. Outside the record the paths are known by their number: 1
// Med2Eqt1, 2 Med1Eqt2, 3 Med2Eqt2, 4 Cnx4, 5 Cnx5 (config/equipment/
// redundancy.h maps one to the other). The five blocks share one layout.
#include <cstdint>
#include <type_traits>

#include "config/views/currecords.h"

// A host text: up to 255 characters and the terminator.
inline constexpr int kRedHostSize = 256;

struct EqtOptRecord {
    int32_t bSharingConnection;
    int32_t wReconnectPeriod;
    int32_t wSharingGroup;
    int32_t bDisConnOnPassive;
    int32_t bSharingSite;
    int32_t wSharingSiteMinCnx;
    int32_t wSharingSiteNumber;
    int32_t bRouteRedundancy;
};

#define QX_RED_PATH_BLOCK(p)                                                                       \
    int32_t w##p##_ENABLE_RED;                                                                     \
    char sz##p##_HOST[kRedHostSize];                                                               \
    int32_t w##p##_TCP1, w##p##_TCP2, w##p##_TCP3, w##p##_TCP4;                                    \
    int32_t w##p##_PORT;                                                                           \
    int32_t w##p##_SLV_ADDR;                                                                       \
    int32_t w##p##_HOT_COLD;

struct EqtRedRecord {
    int32_t bEnableWatchdog;
    int32_t wWatchdogPeriod;
    int32_t wNbRetry;
    int32_t bEnablePriority;
    int32_t wM1E1_TCP1, wM1E1_TCP2, wM1E1_TCP3, wM1E1_TCP4;
    int32_t wM1E1_PORT;
    int32_t wM1E1_SLV_ADDRESS;
    QX_RED_PATH_BLOCK(Med1Eqt2)
    QX_RED_PATH_BLOCK(Med2Eqt1)
    QX_RED_PATH_BLOCK(Med2Eqt2)
    QX_RED_PATH_BLOCK(Cnx4)
    QX_RED_PATH_BLOCK(Cnx5)
};
#undef QX_RED_PATH_BLOCK

static_assert(std::is_trivially_copyable_v<EqtOptRecord>);
static_assert(std::has_unique_object_representations_v<EqtOptRecord>,
              "EqtOptRecord must have no implicit padding");
static_assert(std::is_trivially_copyable_v<EqtRedRecord>);
static_assert(std::has_unique_object_representations_v<EqtRedRecord>,
              "EqtRedRecord must have no implicit padding");
