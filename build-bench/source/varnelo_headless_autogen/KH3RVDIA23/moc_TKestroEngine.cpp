/****************************************************************************
** Meta object code from reading C++ file 'TKestroEngine.h'
**
** Created by: The Qt Meta Object Compiler version 67 (Qt 5.15.8)
**
** WARNING! All changes made in this file will be lost!
*****************************************************************************/

#include <memory>
#include "../../../../source/devices/TKestroEngine.h"
#include <QtCore/qbytearray.h>
#include <QtCore/qmetatype.h>
#if !defined(Q_MOC_OUTPUT_REVISION)
#error "The header file 'TKestroEngine.h' doesn't include <QObject>."
#elif Q_MOC_OUTPUT_REVISION != 67
#error "This file was generated using the moc from 5.15.8. It"
#error "cannot be used with the include files from this version of Qt."
#error "(The moc has changed too much.)"
#endif

QT_BEGIN_MOC_NAMESPACE
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
struct qt_meta_stringdata_TKestroEngine_t {
    QByteArrayData data[41];
    char stringdata0[523];
};
#define QT_MOC_LITERAL(idx, ofs, len) \
    Q_STATIC_BYTE_ARRAY_DATA_HEADER_INITIALIZER_WITH_OFFSET(len, \
    qptrdiff(offsetof(qt_meta_stringdata_TKestroEngine_t, stringdata0) + ofs \
        - idx * sizeof(QByteArrayData)) \
    )
static const qt_meta_stringdata_TKestroEngine_t qt_meta_stringdata_TKestroEngine = {
    {
QT_MOC_LITERAL(0, 0, 13), // "TKestroEngine"
QT_MOC_LITERAL(1, 14, 10), // "_InitBasis"
QT_MOC_LITERAL(2, 25, 0), // ""
QT_MOC_LITERAL(3, 26, 5), // "bool*"
QT_MOC_LITERAL(4, 32, 2), // "ok"
QT_MOC_LITERAL(5, 35, 5), // "_Kill"
QT_MOC_LITERAL(6, 41, 12), // "_StartEngine"
QT_MOC_LITERAL(7, 54, 11), // "_StopEngine"
QT_MOC_LITERAL(8, 66, 17), // "_ResetAudioDevice"
QT_MOC_LITERAL(9, 84, 19), // "_RestartAudioDevice"
QT_MOC_LITERAL(10, 104, 10), // "_IsStarted"
QT_MOC_LITERAL(11, 115, 7), // "started"
QT_MOC_LITERAL(12, 123, 15), // "_HasReadyDevice"
QT_MOC_LITERAL(13, 139, 5), // "ready"
QT_MOC_LITERAL(14, 145, 14), // "_CanSampleRate"
QT_MOC_LITERAL(15, 160, 4), // "rate"
QT_MOC_LITERAL(16, 165, 3), // "can"
QT_MOC_LITERAL(17, 169, 15), // "_SetSampleRate2"
QT_MOC_LITERAL(18, 185, 15), // "_GetSampleRate2"
QT_MOC_LITERAL(19, 201, 4), // "int*"
QT_MOC_LITERAL(20, 206, 20), // "_GetProcessBlockSize"
QT_MOC_LITERAL(21, 227, 6), // "frames"
QT_MOC_LITERAL(22, 234, 17), // "_OpenControlPanel"
QT_MOC_LITERAL(23, 252, 12), // "loadedDevice"
QT_MOC_LITERAL(24, 265, 12), // "_CanTimeCode"
QT_MOC_LITERAL(25, 278, 6), // "device"
QT_MOC_LITERAL(26, 285, 19), // "_EnableTimeCodeRead"
QT_MOC_LITERAL(27, 305, 5), // "state"
QT_MOC_LITERAL(28, 311, 24), // "_SetAudioStreamingConfig"
QT_MOC_LITERAL(29, 336, 28), // "const TAudioStreamingConfig*"
QT_MOC_LITERAL(30, 365, 6), // "config"
QT_MOC_LITERAL(31, 372, 19), // "_ReleaseAudioDevice"
QT_MOC_LITERAL(32, 392, 17), // "_GetKestroDevices"
QT_MOC_LITERAL(33, 410, 23), // "TVector<TKestroDevice>*"
QT_MOC_LITERAL(34, 434, 7), // "devices"
QT_MOC_LITERAL(35, 442, 11), // "QByteArray*"
QT_MOC_LITERAL(36, 454, 9), // "defaultId"
QT_MOC_LITERAL(37, 464, 18), // "_EnsureAudioDevice"
QT_MOC_LITERAL(38, 483, 12), // "initJustDone"
QT_MOC_LITERAL(39, 496, 8), // "_Suspend"
QT_MOC_LITERAL(40, 505, 17) // "_KestroIdleChance"

    },
    "TKestroEngine\0_InitBasis\0\0bool*\0ok\0"
    "_Kill\0_StartEngine\0_StopEngine\0"
    "_ResetAudioDevice\0_RestartAudioDevice\0"
    "_IsStarted\0started\0_HasReadyDevice\0"
    "ready\0_CanSampleRate\0rate\0can\0"
    "_SetSampleRate2\0_GetSampleRate2\0int*\0"
    "_GetProcessBlockSize\0frames\0"
    "_OpenControlPanel\0loadedDevice\0"
    "_CanTimeCode\0device\0_EnableTimeCodeRead\0"
    "state\0_SetAudioStreamingConfig\0"
    "const TAudioStreamingConfig*\0config\0"
    "_ReleaseAudioDevice\0_GetKestroDevices\0"
    "TVector<TKestroDevice>*\0devices\0"
    "QByteArray*\0defaultId\0_EnsureAudioDevice\0"
    "initJustDone\0_Suspend\0_KestroIdleChance"
};
#undef QT_MOC_LITERAL

static const uint qt_meta_data_TKestroEngine[] = {

 // content:
       8,       // revision
       0,       // classname
       0,    0, // classinfo
      21,   14, // methods
       0,    0, // properties
       0,    0, // enums/sets
       0,    0, // constructors
       0,       // flags
       0,       // signalCount

 // slots: name, argc, parameters, tag, flags
       1,    1,  119,    2, 0x0a /* Public */,
       5,    0,  122,    2, 0x0a /* Public */,
       6,    1,  123,    2, 0x0a /* Public */,
       7,    1,  126,    2, 0x0a /* Public */,
       8,    1,  129,    2, 0x0a /* Public */,
       9,    1,  132,    2, 0x0a /* Public */,
      10,    1,  135,    2, 0x0a /* Public */,
      12,    1,  138,    2, 0x0a /* Public */,
      14,    2,  141,    2, 0x0a /* Public */,
      17,    2,  146,    2, 0x0a /* Public */,
      18,    1,  151,    2, 0x0a /* Public */,
      20,    1,  154,    2, 0x0a /* Public */,
      22,    1,  157,    2, 0x0a /* Public */,
      24,    2,  160,    2, 0x0a /* Public */,
      26,    3,  165,    2, 0x0a /* Public */,
      28,    1,  172,    2, 0x0a /* Public */,
      31,    0,  175,    2, 0x0a /* Public */,
      32,    2,  176,    2, 0x0a /* Public */,
      37,    2,  181,    2, 0x0a /* Public */,
      39,    1,  186,    2, 0x0a /* Public */,
      40,    0,  189,    2, 0x0a /* Public */,

 // slots: parameters
    QMetaType::Void, 0x80000000 | 3,    4,
    QMetaType::Void,
    QMetaType::Void, 0x80000000 | 3,    4,
    QMetaType::Void, 0x80000000 | 3,    4,
    QMetaType::Void, 0x80000000 | 3,    4,
    QMetaType::Void, 0x80000000 | 3,    4,
    QMetaType::Void, 0x80000000 | 3,   11,
    QMetaType::Void, 0x80000000 | 3,   13,
    QMetaType::Void, QMetaType::Int, 0x80000000 | 3,   15,   16,
    QMetaType::Void, QMetaType::Int, 0x80000000 | 3,   15,    4,
    QMetaType::Void, 0x80000000 | 19,   15,
    QMetaType::Void, 0x80000000 | 19,   21,
    QMetaType::Void, QMetaType::Int,   23,
    QMetaType::Void, QMetaType::Int, 0x80000000 | 3,   25,    4,
    QMetaType::Void, QMetaType::Int, QMetaType::Bool, 0x80000000 | 3,   25,   27,    4,
    QMetaType::Bool, 0x80000000 | 29,   30,
    QMetaType::Void,
    QMetaType::Void, 0x80000000 | 33, 0x80000000 | 35,   34,   36,
    QMetaType::Void, 0x80000000 | 3, 0x80000000 | 3,    4,   38,
    QMetaType::Bool, QMetaType::Bool,   27,
    QMetaType::Void,

       0        // eod
};

void TKestroEngine::qt_static_metacall(QObject *_o, QMetaObject::Call _c, int _id, void **_a)
{
    if (_c == QMetaObject::InvokeMetaMethod) {
        auto *_t = static_cast<TKestroEngine *>(_o);
        (void)_t;
        switch (_id) {
        case 0: _t->_InitBasis((*reinterpret_cast< bool*(*)>(_a[1]))); break;
        case 1: _t->_Kill(); break;
        case 2: _t->_StartEngine((*reinterpret_cast< bool*(*)>(_a[1]))); break;
        case 3: _t->_StopEngine((*reinterpret_cast< bool*(*)>(_a[1]))); break;
        case 4: _t->_ResetAudioDevice((*reinterpret_cast< bool*(*)>(_a[1]))); break;
        case 5: _t->_RestartAudioDevice((*reinterpret_cast< bool*(*)>(_a[1]))); break;
        case 6: _t->_IsStarted((*reinterpret_cast< bool*(*)>(_a[1]))); break;
        case 7: _t->_HasReadyDevice((*reinterpret_cast< bool*(*)>(_a[1]))); break;
        case 8: _t->_CanSampleRate((*reinterpret_cast< int(*)>(_a[1])),(*reinterpret_cast< bool*(*)>(_a[2]))); break;
        case 9: _t->_SetSampleRate2((*reinterpret_cast< int(*)>(_a[1])),(*reinterpret_cast< bool*(*)>(_a[2]))); break;
        case 10: _t->_GetSampleRate2((*reinterpret_cast< int*(*)>(_a[1]))); break;
        case 11: _t->_GetProcessBlockSize((*reinterpret_cast< int*(*)>(_a[1]))); break;
        case 12: _t->_OpenControlPanel((*reinterpret_cast< int(*)>(_a[1]))); break;
        case 13: _t->_CanTimeCode((*reinterpret_cast< int(*)>(_a[1])),(*reinterpret_cast< bool*(*)>(_a[2]))); break;
        case 14: _t->_EnableTimeCodeRead((*reinterpret_cast< int(*)>(_a[1])),(*reinterpret_cast< bool(*)>(_a[2])),(*reinterpret_cast< bool*(*)>(_a[3]))); break;
        case 15: { bool _r = _t->_SetAudioStreamingConfig((*reinterpret_cast< const TAudioStreamingConfig*(*)>(_a[1])));
            if (_a[0]) *reinterpret_cast< bool*>(_a[0]) = std::move(_r); }  break;
        case 16: _t->_ReleaseAudioDevice(); break;
        case 17: _t->_GetKestroDevices((*reinterpret_cast< TVector<TKestroDevice>*(*)>(_a[1])),(*reinterpret_cast< QByteArray*(*)>(_a[2]))); break;
        case 18: _t->_EnsureAudioDevice((*reinterpret_cast< bool*(*)>(_a[1])),(*reinterpret_cast< bool*(*)>(_a[2]))); break;
        case 19: { bool _r = _t->_Suspend((*reinterpret_cast< bool(*)>(_a[1])));
            if (_a[0]) *reinterpret_cast< bool*>(_a[0]) = std::move(_r); }  break;
        case 20: _t->_KestroIdleChance(); break;
        default: ;
        }
    }
}

QT_INIT_METAOBJECT const QMetaObject TKestroEngine::staticMetaObject = { {
    QMetaObject::SuperData::link<TAbstractKestroEngine::staticMetaObject>(),
    qt_meta_stringdata_TKestroEngine.data,
    qt_meta_data_TKestroEngine,
    qt_static_metacall,
    nullptr,
    nullptr
} };


const QMetaObject *TKestroEngine::metaObject() const
{
    return QObject::d_ptr->metaObject ? QObject::d_ptr->dynamicMetaObject() : &staticMetaObject;
}

void *TKestroEngine::qt_metacast(const char *_clname)
{
    if (!_clname) return nullptr;
    if (!strcmp(_clname, qt_meta_stringdata_TKestroEngine.stringdata0))
        return static_cast<void*>(this);
    if (!strcmp(_clname, "Tolvarine::IMessageReceiver"))
        return static_cast< Tolvarine::IMessageReceiver*>(this);
    if (!strcmp(_clname, "IMessageReceiver"))
        return static_cast< Tolvarine::IMessageReceiver*>(this);
    return TAbstractKestroEngine::qt_metacast(_clname);
}

int TKestroEngine::qt_metacall(QMetaObject::Call _c, int _id, void **_a)
{
    _id = TAbstractKestroEngine::qt_metacall(_c, _id, _a);
    if (_id < 0)
        return _id;
    if (_c == QMetaObject::InvokeMetaMethod) {
        if (_id < 21)
            qt_static_metacall(this, _c, _id, _a);
        _id -= 21;
    } else if (_c == QMetaObject::RegisterMethodArgumentMetaType) {
        if (_id < 21)
            *reinterpret_cast<int*>(_a[0]) = -1;
        _id -= 21;
    }
    return _id;
}
QT_WARNING_POP
QT_END_MOC_NAMESPACE
