/****************************************************************************
** Meta object code from reading C++ file 'TMasterSection.h'
**
** Created by: The Qt Meta Object Compiler version 67 (Qt 5.15.8)
**
** WARNING! All changes made in this file will be lost!
*****************************************************************************/

#include <memory>
#include "../../../../source/mastersection/TMasterSection.h"
#include <QtCore/qbytearray.h>
#include <QtCore/qmetatype.h>
#if !defined(Q_MOC_OUTPUT_REVISION)
#error "The header file 'TMasterSection.h' doesn't include <QObject>."
#elif Q_MOC_OUTPUT_REVISION != 67
#error "This file was generated using the moc from 5.15.8. It"
#error "cannot be used with the include files from this version of Qt."
#error "(The moc has changed too much.)"
#endif

QT_BEGIN_MOC_NAMESPACE
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
struct qt_meta_stringdata_TMasterSection_t {
    QByteArrayData data[22];
    char stringdata0[351];
};
#define QT_MOC_LITERAL(idx, ofs, len) \
    Q_STATIC_BYTE_ARRAY_DATA_HEADER_INITIALIZER_WITH_OFFSET(len, \
    qptrdiff(offsetof(qt_meta_stringdata_TMasterSection_t, stringdata0) + ofs \
        - idx * sizeof(QByteArrayData)) \
    )
static const qt_meta_stringdata_TMasterSection_t qt_meta_stringdata_TMasterSection = {
    {
QT_MOC_LITERAL(0, 0, 14), // "TMasterSection"
QT_MOC_LITERAL(1, 15, 16), // "SignalDataChange"
QT_MOC_LITERAL(2, 32, 0), // ""
QT_MOC_LITERAL(3, 33, 5), // "iSlot"
QT_MOC_LITERAL(4, 39, 17), // "SignalLevelChange"
QT_MOC_LITERAL(5, 57, 23), // "SignalBeginReorderSlots"
QT_MOC_LITERAL(6, 81, 21), // "SignalEndReorderSlots"
QT_MOC_LITERAL(7, 103, 7), // "changed"
QT_MOC_LITERAL(8, 111, 8), // "iHotSlot"
QT_MOC_LITERAL(9, 120, 29), // "SignalSampleRateSettingChange"
QT_MOC_LITERAL(10, 150, 11), // "EResampling"
QT_MOC_LITERAL(11, 162, 4), // "mode"
QT_MOC_LITERAL(12, 167, 10), // "sampleRate"
QT_MOC_LITERAL(13, 178, 18), // "SignalTimerRequest"
QT_MOC_LITERAL(14, 197, 5), // "start"
QT_MOC_LITERAL(15, 203, 19), // "SignalChannelChange"
QT_MOC_LITERAL(16, 223, 35), // "contextRestoringGeneralWindow..."
QT_MOC_LITERAL(17, 259, 15), // "SignalMixChange"
QT_MOC_LITERAL(18, 275, 21), // "SignalResamplerActive"
QT_MOC_LITERAL(19, 297, 6), // "status"
QT_MOC_LITERAL(20, 304, 21), // "SignalNeedSlotVisible"
QT_MOC_LITERAL(21, 326, 24) // "OnAudioConnectionChanged"

    },
    "TMasterSection\0SignalDataChange\0\0iSlot\0"
    "SignalLevelChange\0SignalBeginReorderSlots\0"
    "SignalEndReorderSlots\0changed\0iHotSlot\0"
    "SignalSampleRateSettingChange\0EResampling\0"
    "mode\0sampleRate\0SignalTimerRequest\0"
    "start\0SignalChannelChange\0"
    "contextRestoringGeneralWindowLayout\0"
    "SignalMixChange\0SignalResamplerActive\0"
    "status\0SignalNeedSlotVisible\0"
    "OnAudioConnectionChanged"
};
#undef QT_MOC_LITERAL

static const uint qt_meta_data_TMasterSection[] = {

 // content:
       8,       // revision
       0,       // classname
       0,    0, // classinfo
      12,   14, // methods
       0,    0, // properties
       0,    0, // enums/sets
       0,    0, // constructors
       0,       // flags
      11,       // signalCount

 // signals: name, argc, parameters, tag, flags
       1,    1,   74,    2, 0x06 /* Public */,
       1,    0,   77,    2, 0x26 /* Public | MethodCloned */,
       4,    0,   78,    2, 0x06 /* Public */,
       5,    0,   79,    2, 0x06 /* Public */,
       6,    2,   80,    2, 0x06 /* Public */,
       9,    2,   85,    2, 0x06 /* Public */,
      13,    1,   90,    2, 0x06 /* Public */,
      15,    1,   93,    2, 0x06 /* Public */,
      17,    0,   96,    2, 0x06 /* Public */,
      18,    1,   97,    2, 0x06 /* Public */,
      20,    1,  100,    2, 0x06 /* Public */,

 // slots: name, argc, parameters, tag, flags
      21,    0,  103,    2, 0x0a /* Public */,

 // signals: parameters
    QMetaType::Void, QMetaType::Int,    3,
    QMetaType::Void,
    QMetaType::Void,
    QMetaType::Void,
    QMetaType::Void, QMetaType::Bool, QMetaType::Int,    7,    8,
    QMetaType::Void, 0x80000000 | 10, QMetaType::Int,   11,   12,
    QMetaType::Void, QMetaType::Bool,   14,
    QMetaType::Void, QMetaType::Bool,   16,
    QMetaType::Void,
    QMetaType::Void, QMetaType::Bool,   19,
    QMetaType::Void, QMetaType::Int,    3,

 // slots: parameters
    QMetaType::Void,

       0        // eod
};

void TMasterSection::qt_static_metacall(QObject *_o, QMetaObject::Call _c, int _id, void **_a)
{
    if (_c == QMetaObject::InvokeMetaMethod) {
        auto *_t = static_cast<TMasterSection *>(_o);
        (void)_t;
        switch (_id) {
        case 0: _t->SignalDataChange((*reinterpret_cast< int(*)>(_a[1]))); break;
        case 1: _t->SignalDataChange(); break;
        case 2: _t->SignalLevelChange(); break;
        case 3: _t->SignalBeginReorderSlots(); break;
        case 4: _t->SignalEndReorderSlots((*reinterpret_cast< bool(*)>(_a[1])),(*reinterpret_cast< int(*)>(_a[2]))); break;
        case 5: _t->SignalSampleRateSettingChange((*reinterpret_cast< EResampling(*)>(_a[1])),(*reinterpret_cast< int(*)>(_a[2]))); break;
        case 6: _t->SignalTimerRequest((*reinterpret_cast< bool(*)>(_a[1]))); break;
        case 7: _t->SignalChannelChange((*reinterpret_cast< bool(*)>(_a[1]))); break;
        case 8: _t->SignalMixChange(); break;
        case 9: _t->SignalResamplerActive((*reinterpret_cast< bool(*)>(_a[1]))); break;
        case 10: _t->SignalNeedSlotVisible((*reinterpret_cast< int(*)>(_a[1]))); break;
        case 11: _t->OnAudioConnectionChanged(); break;
        default: ;
        }
    } else if (_c == QMetaObject::IndexOfMethod) {
        int *result = reinterpret_cast<int *>(_a[0]);
        {
            using _t = void (TMasterSection::*)(int );
            if (*reinterpret_cast<_t *>(_a[1]) == static_cast<_t>(&TMasterSection::SignalDataChange)) {
                *result = 0;
                return;
            }
        }
        {
            using _t = void (TMasterSection::*)();
            if (*reinterpret_cast<_t *>(_a[1]) == static_cast<_t>(&TMasterSection::SignalLevelChange)) {
                *result = 2;
                return;
            }
        }
        {
            using _t = void (TMasterSection::*)();
            if (*reinterpret_cast<_t *>(_a[1]) == static_cast<_t>(&TMasterSection::SignalBeginReorderSlots)) {
                *result = 3;
                return;
            }
        }
        {
            using _t = void (TMasterSection::*)(bool , int );
            if (*reinterpret_cast<_t *>(_a[1]) == static_cast<_t>(&TMasterSection::SignalEndReorderSlots)) {
                *result = 4;
                return;
            }
        }
        {
            using _t = void (TMasterSection::*)(EResampling , int );
            if (*reinterpret_cast<_t *>(_a[1]) == static_cast<_t>(&TMasterSection::SignalSampleRateSettingChange)) {
                *result = 5;
                return;
            }
        }
        {
            using _t = void (TMasterSection::*)(bool );
            if (*reinterpret_cast<_t *>(_a[1]) == static_cast<_t>(&TMasterSection::SignalTimerRequest)) {
                *result = 6;
                return;
            }
        }
        {
            using _t = void (TMasterSection::*)(bool );
            if (*reinterpret_cast<_t *>(_a[1]) == static_cast<_t>(&TMasterSection::SignalChannelChange)) {
                *result = 7;
                return;
            }
        }
        {
            using _t = void (TMasterSection::*)();
            if (*reinterpret_cast<_t *>(_a[1]) == static_cast<_t>(&TMasterSection::SignalMixChange)) {
                *result = 8;
                return;
            }
        }
        {
            using _t = void (TMasterSection::*)(bool );
            if (*reinterpret_cast<_t *>(_a[1]) == static_cast<_t>(&TMasterSection::SignalResamplerActive)) {
                *result = 9;
                return;
            }
        }
        {
            using _t = void (TMasterSection::*)(int );
            if (*reinterpret_cast<_t *>(_a[1]) == static_cast<_t>(&TMasterSection::SignalNeedSlotVisible)) {
                *result = 10;
                return;
            }
        }
    }
}

QT_INIT_METAOBJECT const QMetaObject TMasterSection::staticMetaObject = { {
    QMetaObject::SuperData::link<TPluginUi::staticMetaObject>(),
    qt_meta_stringdata_TMasterSection.data,
    qt_meta_data_TMasterSection,
    qt_static_metacall,
    nullptr,
    nullptr
} };


const QMetaObject *TMasterSection::metaObject() const
{
    return QObject::d_ptr->metaObject ? QObject::d_ptr->dynamicMetaObject() : &staticMetaObject;
}

void *TMasterSection::qt_metacast(const char *_clname)
{
    if (!_clname) return nullptr;
    if (!strcmp(_clname, qt_meta_stringdata_TMasterSection.stringdata0))
        return static_cast<void*>(this);
    if (!strcmp(_clname, "TPlaybackQueueOwner"))
        return static_cast< TPlaybackQueueOwner*>(this);
    return TPluginUi::qt_metacast(_clname);
}

int TMasterSection::qt_metacall(QMetaObject::Call _c, int _id, void **_a)
{
    _id = TPluginUi::qt_metacall(_c, _id, _a);
    if (_id < 0)
        return _id;
    if (_c == QMetaObject::InvokeMetaMethod) {
        if (_id < 12)
            qt_static_metacall(this, _c, _id, _a);
        _id -= 12;
    } else if (_c == QMetaObject::RegisterMethodArgumentMetaType) {
        if (_id < 12)
            *reinterpret_cast<int*>(_a[0]) = -1;
        _id -= 12;
    }
    return _id;
}

// SIGNAL 0
void TMasterSection::SignalDataChange(int _t1)
{
    void *_a[] = { nullptr, const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t1))) };
    QMetaObject::activate(this, &staticMetaObject, 0, _a);
}

// SIGNAL 2
void TMasterSection::SignalLevelChange()
{
    QMetaObject::activate(this, &staticMetaObject, 2, nullptr);
}

// SIGNAL 3
void TMasterSection::SignalBeginReorderSlots()
{
    QMetaObject::activate(this, &staticMetaObject, 3, nullptr);
}

// SIGNAL 4
void TMasterSection::SignalEndReorderSlots(bool _t1, int _t2)
{
    void *_a[] = { nullptr, const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t1))), const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t2))) };
    QMetaObject::activate(this, &staticMetaObject, 4, _a);
}

// SIGNAL 5
void TMasterSection::SignalSampleRateSettingChange(EResampling _t1, int _t2)
{
    void *_a[] = { nullptr, const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t1))), const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t2))) };
    QMetaObject::activate(this, &staticMetaObject, 5, _a);
}

// SIGNAL 6
void TMasterSection::SignalTimerRequest(bool _t1)
{
    void *_a[] = { nullptr, const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t1))) };
    QMetaObject::activate(this, &staticMetaObject, 6, _a);
}

// SIGNAL 7
void TMasterSection::SignalChannelChange(bool _t1)
{
    void *_a[] = { nullptr, const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t1))) };
    QMetaObject::activate(this, &staticMetaObject, 7, _a);
}

// SIGNAL 8
void TMasterSection::SignalMixChange()
{
    QMetaObject::activate(this, &staticMetaObject, 8, nullptr);
}

// SIGNAL 9
void TMasterSection::SignalResamplerActive(bool _t1)
{
    void *_a[] = { nullptr, const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t1))) };
    QMetaObject::activate(this, &staticMetaObject, 9, _a);
}

// SIGNAL 10
void TMasterSection::SignalNeedSlotVisible(int _t1)
{
    void *_a[] = { nullptr, const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t1))) };
    QMetaObject::activate(this, &staticMetaObject, 10, _a);
}
QT_WARNING_POP
QT_END_MOC_NAMESPACE
