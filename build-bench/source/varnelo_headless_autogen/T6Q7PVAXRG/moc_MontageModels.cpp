/****************************************************************************
** Meta object code from reading C++ file 'MontageModels.h'
**
** Created by: The Qt Meta Object Compiler version 67 (Qt 5.15.8)
**
** WARNING! All changes made in this file will be lost!
*****************************************************************************/

#include <memory>
#include "../../../../source/montage/MontageModels.h"
#include <QtCore/qbytearray.h>
#include <QtCore/qmetatype.h>
#if !defined(Q_MOC_OUTPUT_REVISION)
#error "The header file 'MontageModels.h' doesn't include <QObject>."
#elif Q_MOC_OUTPUT_REVISION != 67
#error "This file was generated using the moc from 5.15.8. It"
#error "cannot be used with the include files from this version of Qt."
#error "(The moc has changed too much.)"
#endif

QT_BEGIN_MOC_NAMESPACE
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
struct qt_meta_stringdata_TMarkerListModel_t {
    QByteArrayData data[3];
    char stringdata0[40];
};
#define QT_MOC_LITERAL(idx, ofs, len) \
    Q_STATIC_BYTE_ARRAY_DATA_HEADER_INITIALIZER_WITH_OFFSET(len, \
    qptrdiff(offsetof(qt_meta_stringdata_TMarkerListModel_t, stringdata0) + ofs \
        - idx * sizeof(QByteArrayData)) \
    )
static const qt_meta_stringdata_TMarkerListModel_t qt_meta_stringdata_TMarkerListModel = {
    {
QT_MOC_LITERAL(0, 0, 16), // "TMarkerListModel"
QT_MOC_LITERAL(1, 17, 21), // "SignalMarkerSelection"
QT_MOC_LITERAL(2, 39, 0) // ""

    },
    "TMarkerListModel\0SignalMarkerSelection\0"
    ""
};
#undef QT_MOC_LITERAL

static const uint qt_meta_data_TMarkerListModel[] = {

 // content:
       8,       // revision
       0,       // classname
       0,    0, // classinfo
       1,   14, // methods
       0,    0, // properties
       0,    0, // enums/sets
       0,    0, // constructors
       0,       // flags
       1,       // signalCount

 // signals: name, argc, parameters, tag, flags
       1,    0,   19,    2, 0x06 /* Public */,

 // signals: parameters
    QMetaType::Void,

       0        // eod
};

void TMarkerListModel::qt_static_metacall(QObject *_o, QMetaObject::Call _c, int _id, void **_a)
{
    if (_c == QMetaObject::InvokeMetaMethod) {
        auto *_t = static_cast<TMarkerListModel *>(_o);
        (void)_t;
        switch (_id) {
        case 0: _t->SignalMarkerSelection(); break;
        default: ;
        }
    } else if (_c == QMetaObject::IndexOfMethod) {
        int *result = reinterpret_cast<int *>(_a[0]);
        {
            using _t = void (TMarkerListModel::*)();
            if (*reinterpret_cast<_t *>(_a[1]) == static_cast<_t>(&TMarkerListModel::SignalMarkerSelection)) {
                *result = 0;
                return;
            }
        }
    }
    (void)_a;
}

QT_INIT_METAOBJECT const QMetaObject TMarkerListModel::staticMetaObject = { {
    QMetaObject::SuperData::link<TTableModel::staticMetaObject>(),
    qt_meta_stringdata_TMarkerListModel.data,
    qt_meta_data_TMarkerListModel,
    qt_static_metacall,
    nullptr,
    nullptr
} };


const QMetaObject *TMarkerListModel::metaObject() const
{
    return QObject::d_ptr->metaObject ? QObject::d_ptr->dynamicMetaObject() : &staticMetaObject;
}

void *TMarkerListModel::qt_metacast(const char *_clname)
{
    if (!_clname) return nullptr;
    if (!strcmp(_clname, qt_meta_stringdata_TMarkerListModel.stringdata0))
        return static_cast<void*>(this);
    if (!strcmp(_clname, "TEventSubscriber"))
        return static_cast< TEventSubscriber*>(this);
    return TTableModel::qt_metacast(_clname);
}

int TMarkerListModel::qt_metacall(QMetaObject::Call _c, int _id, void **_a)
{
    _id = TTableModel::qt_metacall(_c, _id, _a);
    if (_id < 0)
        return _id;
    if (_c == QMetaObject::InvokeMetaMethod) {
        if (_id < 1)
            qt_static_metacall(this, _c, _id, _a);
        _id -= 1;
    } else if (_c == QMetaObject::RegisterMethodArgumentMetaType) {
        if (_id < 1)
            *reinterpret_cast<int*>(_a[0]) = -1;
        _id -= 1;
    }
    return _id;
}

// SIGNAL 0
void TMarkerListModel::SignalMarkerSelection()
{
    QMetaObject::activate(this, &staticMetaObject, 0, nullptr);
}
struct qt_meta_stringdata_TMontageDropableItem_t {
    QByteArrayData data[1];
    char stringdata0[21];
};
#define QT_MOC_LITERAL(idx, ofs, len) \
    Q_STATIC_BYTE_ARRAY_DATA_HEADER_INITIALIZER_WITH_OFFSET(len, \
    qptrdiff(offsetof(qt_meta_stringdata_TMontageDropableItem_t, stringdata0) + ofs \
        - idx * sizeof(QByteArrayData)) \
    )
static const qt_meta_stringdata_TMontageDropableItem_t qt_meta_stringdata_TMontageDropableItem = {
    {
QT_MOC_LITERAL(0, 0, 20) // "TMontageDropableItem"

    },
    "TMontageDropableItem"
};
#undef QT_MOC_LITERAL

static const uint qt_meta_data_TMontageDropableItem[] = {

 // content:
       8,       // revision
       0,       // classname
       0,    0, // classinfo
       0,    0, // methods
       0,    0, // properties
       0,    0, // enums/sets
       0,    0, // constructors
       0,       // flags
       0,       // signalCount

       0        // eod
};

void TMontageDropableItem::qt_static_metacall(QObject *_o, QMetaObject::Call _c, int _id, void **_a)
{
    (void)_o;
    (void)_id;
    (void)_c;
    (void)_a;
}

QT_INIT_METAOBJECT const QMetaObject TMontageDropableItem::staticMetaObject = { {
    QMetaObject::SuperData::link<TDropableItem::staticMetaObject>(),
    qt_meta_stringdata_TMontageDropableItem.data,
    qt_meta_data_TMontageDropableItem,
    qt_static_metacall,
    nullptr,
    nullptr
} };


const QMetaObject *TMontageDropableItem::metaObject() const
{
    return QObject::d_ptr->metaObject ? QObject::d_ptr->dynamicMetaObject() : &staticMetaObject;
}

void *TMontageDropableItem::qt_metacast(const char *_clname)
{
    if (!_clname) return nullptr;
    if (!strcmp(_clname, qt_meta_stringdata_TMontageDropableItem.stringdata0))
        return static_cast<void*>(this);
    return TDropableItem::qt_metacast(_clname);
}

int TMontageDropableItem::qt_metacall(QMetaObject::Call _c, int _id, void **_a)
{
    _id = TDropableItem::qt_metacall(_c, _id, _a);
    return _id;
}
struct qt_meta_stringdata_TClipListModel_t {
    QByteArrayData data[4];
    char stringdata0[47];
};
#define QT_MOC_LITERAL(idx, ofs, len) \
    Q_STATIC_BYTE_ARRAY_DATA_HEADER_INITIALIZER_WITH_OFFSET(len, \
    qptrdiff(offsetof(qt_meta_stringdata_TClipListModel_t, stringdata0) + ofs \
        - idx * sizeof(QByteArrayData)) \
    )
static const qt_meta_stringdata_TClipListModel_t qt_meta_stringdata_TClipListModel = {
    {
QT_MOC_LITERAL(0, 0, 14), // "TClipListModel"
QT_MOC_LITERAL(1, 15, 23), // "_UpdatedSourceSelection"
QT_MOC_LITERAL(2, 39, 0), // ""
QT_MOC_LITERAL(3, 40, 6) // "_Reset"

    },
    "TClipListModel\0_UpdatedSourceSelection\0"
    "\0_Reset"
};
#undef QT_MOC_LITERAL

static const uint qt_meta_data_TClipListModel[] = {

 // content:
       8,       // revision
       0,       // classname
       0,    0, // classinfo
       2,   14, // methods
       0,    0, // properties
       0,    0, // enums/sets
       0,    0, // constructors
       0,       // flags
       0,       // signalCount

 // slots: name, argc, parameters, tag, flags
       1,    0,   24,    2, 0x0a /* Public */,
       3,    0,   25,    2, 0x0a /* Public */,

 // slots: parameters
    QMetaType::Void,
    QMetaType::Void,

       0        // eod
};

void TClipListModel::qt_static_metacall(QObject *_o, QMetaObject::Call _c, int _id, void **_a)
{
    if (_c == QMetaObject::InvokeMetaMethod) {
        auto *_t = static_cast<TClipListModel *>(_o);
        (void)_t;
        switch (_id) {
        case 0: _t->_UpdatedSourceSelection(); break;
        case 1: _t->_Reset(); break;
        default: ;
        }
    }
    (void)_a;
}

QT_INIT_METAOBJECT const QMetaObject TClipListModel::staticMetaObject = { {
    QMetaObject::SuperData::link<TTableModel::staticMetaObject>(),
    qt_meta_stringdata_TClipListModel.data,
    qt_meta_data_TClipListModel,
    qt_static_metacall,
    nullptr,
    nullptr
} };


const QMetaObject *TClipListModel::metaObject() const
{
    return QObject::d_ptr->metaObject ? QObject::d_ptr->dynamicMetaObject() : &staticMetaObject;
}

void *TClipListModel::qt_metacast(const char *_clname)
{
    if (!_clname) return nullptr;
    if (!strcmp(_clname, qt_meta_stringdata_TClipListModel.stringdata0))
        return static_cast<void*>(this);
    if (!strcmp(_clname, "TModelEditorHandler"))
        return static_cast< TModelEditorHandler*>(this);
    if (!strcmp(_clname, "TEventSubscriber"))
        return static_cast< TEventSubscriber*>(this);
    return TTableModel::qt_metacast(_clname);
}

int TClipListModel::qt_metacall(QMetaObject::Call _c, int _id, void **_a)
{
    _id = TTableModel::qt_metacall(_c, _id, _a);
    if (_id < 0)
        return _id;
    if (_c == QMetaObject::InvokeMetaMethod) {
        if (_id < 2)
            qt_static_metacall(this, _c, _id, _a);
        _id -= 2;
    } else if (_c == QMetaObject::RegisterMethodArgumentMetaType) {
        if (_id < 2)
            *reinterpret_cast<int*>(_a[0]) = -1;
        _id -= 2;
    }
    return _id;
}
QT_WARNING_POP
QT_END_MOC_NAMESPACE
