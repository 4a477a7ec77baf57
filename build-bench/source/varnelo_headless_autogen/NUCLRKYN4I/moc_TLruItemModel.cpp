/****************************************************************************
** Meta object code from reading C++ file 'TLruItemModel.h'
**
** Created by: The Qt Meta Object Compiler version 67 (Qt 5.15.8)
**
** WARNING! All changes made in this file will be lost!
*****************************************************************************/

#include <memory>
#include "../../../../source/filelists/TLruItemModel.h"
#include <QtCore/qbytearray.h>
#include <QtCore/qmetatype.h>
#if !defined(Q_MOC_OUTPUT_REVISION)
#error "The header file 'TLruItemModel.h' doesn't include <QObject>."
#elif Q_MOC_OUTPUT_REVISION != 67
#error "This file was generated using the moc from 5.15.8. It"
#error "cannot be used with the include files from this version of Qt."
#error "(The moc has changed too much.)"
#endif

QT_BEGIN_MOC_NAMESPACE
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
struct qt_meta_stringdata_TLruFilterProxyModel_t {
    QByteArrayData data[1];
    char stringdata0[21];
};
#define QT_MOC_LITERAL(idx, ofs, len) \
    Q_STATIC_BYTE_ARRAY_DATA_HEADER_INITIALIZER_WITH_OFFSET(len, \
    qptrdiff(offsetof(qt_meta_stringdata_TLruFilterProxyModel_t, stringdata0) + ofs \
        - idx * sizeof(QByteArrayData)) \
    )
static const qt_meta_stringdata_TLruFilterProxyModel_t qt_meta_stringdata_TLruFilterProxyModel = {
    {
QT_MOC_LITERAL(0, 0, 20) // "TLruFilterProxyModel"

    },
    "TLruFilterProxyModel"
};
#undef QT_MOC_LITERAL

static const uint qt_meta_data_TLruFilterProxyModel[] = {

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

void TLruFilterProxyModel::qt_static_metacall(QObject *_o, QMetaObject::Call _c, int _id, void **_a)
{
    (void)_o;
    (void)_id;
    (void)_c;
    (void)_a;
}

QT_INIT_METAOBJECT const QMetaObject TLruFilterProxyModel::staticMetaObject = { {
    QMetaObject::SuperData::link<TFilterProxyModel::staticMetaObject>(),
    qt_meta_stringdata_TLruFilterProxyModel.data,
    qt_meta_data_TLruFilterProxyModel,
    qt_static_metacall,
    nullptr,
    nullptr
} };


const QMetaObject *TLruFilterProxyModel::metaObject() const
{
    return QObject::d_ptr->metaObject ? QObject::d_ptr->dynamicMetaObject() : &staticMetaObject;
}

void *TLruFilterProxyModel::qt_metacast(const char *_clname)
{
    if (!_clname) return nullptr;
    if (!strcmp(_clname, qt_meta_stringdata_TLruFilterProxyModel.stringdata0))
        return static_cast<void*>(this);
    return TFilterProxyModel::qt_metacast(_clname);
}

int TLruFilterProxyModel::qt_metacall(QMetaObject::Call _c, int _id, void **_a)
{
    _id = TFilterProxyModel::qt_metacall(_c, _id, _a);
    return _id;
}
struct qt_meta_stringdata_TLruItemModel_t {
    QByteArrayData data[1];
    char stringdata0[14];
};
#define QT_MOC_LITERAL(idx, ofs, len) \
    Q_STATIC_BYTE_ARRAY_DATA_HEADER_INITIALIZER_WITH_OFFSET(len, \
    qptrdiff(offsetof(qt_meta_stringdata_TLruItemModel_t, stringdata0) + ofs \
        - idx * sizeof(QByteArrayData)) \
    )
static const qt_meta_stringdata_TLruItemModel_t qt_meta_stringdata_TLruItemModel = {
    {
QT_MOC_LITERAL(0, 0, 13) // "TLruItemModel"

    },
    "TLruItemModel"
};
#undef QT_MOC_LITERAL

static const uint qt_meta_data_TLruItemModel[] = {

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

void TLruItemModel::qt_static_metacall(QObject *_o, QMetaObject::Call _c, int _id, void **_a)
{
    (void)_o;
    (void)_id;
    (void)_c;
    (void)_a;
}

QT_INIT_METAOBJECT const QMetaObject TLruItemModel::staticMetaObject = { {
    QMetaObject::SuperData::link<TTableModel::staticMetaObject>(),
    qt_meta_stringdata_TLruItemModel.data,
    qt_meta_data_TLruItemModel,
    qt_static_metacall,
    nullptr,
    nullptr
} };


const QMetaObject *TLruItemModel::metaObject() const
{
    return QObject::d_ptr->metaObject ? QObject::d_ptr->dynamicMetaObject() : &staticMetaObject;
}

void *TLruItemModel::qt_metacast(const char *_clname)
{
    if (!_clname) return nullptr;
    if (!strcmp(_clname, qt_meta_stringdata_TLruItemModel.stringdata0))
        return static_cast<void*>(this);
    return TTableModel::qt_metacast(_clname);
}

int TLruItemModel::qt_metacall(QMetaObject::Call _c, int _id, void **_a)
{
    _id = TTableModel::qt_metacall(_c, _id, _a);
    return _id;
}
QT_WARNING_POP
QT_END_MOC_NAMESPACE
