/****************************************************************************
** Meta object code from reading C++ file 'TTextVariableSet.h'
**
** Created by: The Qt Meta Object Compiler version 67 (Qt 5.15.8)
**
** WARNING! All changes made in this file will be lost!
*****************************************************************************/

#include <memory>
#include "../../../../source/variables/TTextVariableSet.h"
#include <QtCore/qbytearray.h>
#include <QtCore/qmetatype.h>
#if !defined(Q_MOC_OUTPUT_REVISION)
#error "The header file 'TTextVariableSet.h' doesn't include <QObject>."
#elif Q_MOC_OUTPUT_REVISION != 67
#error "This file was generated using the moc from 5.15.8. It"
#error "cannot be used with the include files from this version of Qt."
#error "(The moc has changed too much.)"
#endif

QT_BEGIN_MOC_NAMESPACE
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
struct qt_meta_stringdata_TUserVariablesModel_t {
    QByteArrayData data[1];
    char stringdata0[20];
};
#define QT_MOC_LITERAL(idx, ofs, len) \
    Q_STATIC_BYTE_ARRAY_DATA_HEADER_INITIALIZER_WITH_OFFSET(len, \
    qptrdiff(offsetof(qt_meta_stringdata_TUserVariablesModel_t, stringdata0) + ofs \
        - idx * sizeof(QByteArrayData)) \
    )
static const qt_meta_stringdata_TUserVariablesModel_t qt_meta_stringdata_TUserVariablesModel = {
    {
QT_MOC_LITERAL(0, 0, 19) // "TUserVariablesModel"

    },
    "TUserVariablesModel"
};
#undef QT_MOC_LITERAL

static const uint qt_meta_data_TUserVariablesModel[] = {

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

void TUserVariablesModel::qt_static_metacall(QObject *_o, QMetaObject::Call _c, int _id, void **_a)
{
    (void)_o;
    (void)_id;
    (void)_c;
    (void)_a;
}

QT_INIT_METAOBJECT const QMetaObject TUserVariablesModel::staticMetaObject = { {
    QMetaObject::SuperData::link<TTableModel::staticMetaObject>(),
    qt_meta_stringdata_TUserVariablesModel.data,
    qt_meta_data_TUserVariablesModel,
    qt_static_metacall,
    nullptr,
    nullptr
} };


const QMetaObject *TUserVariablesModel::metaObject() const
{
    return QObject::d_ptr->metaObject ? QObject::d_ptr->dynamicMetaObject() : &staticMetaObject;
}

void *TUserVariablesModel::qt_metacast(const char *_clname)
{
    if (!_clname) return nullptr;
    if (!strcmp(_clname, qt_meta_stringdata_TUserVariablesModel.stringdata0))
        return static_cast<void*>(this);
    return TTableModel::qt_metacast(_clname);
}

int TUserVariablesModel::qt_metacall(QMetaObject::Call _c, int _id, void **_a)
{
    _id = TTableModel::qt_metacall(_c, _id, _a);
    return _id;
}
struct qt_meta_stringdata_TAutoVariablesModel_t {
    QByteArrayData data[1];
    char stringdata0[20];
};
#define QT_MOC_LITERAL(idx, ofs, len) \
    Q_STATIC_BYTE_ARRAY_DATA_HEADER_INITIALIZER_WITH_OFFSET(len, \
    qptrdiff(offsetof(qt_meta_stringdata_TAutoVariablesModel_t, stringdata0) + ofs \
        - idx * sizeof(QByteArrayData)) \
    )
static const qt_meta_stringdata_TAutoVariablesModel_t qt_meta_stringdata_TAutoVariablesModel = {
    {
QT_MOC_LITERAL(0, 0, 19) // "TAutoVariablesModel"

    },
    "TAutoVariablesModel"
};
#undef QT_MOC_LITERAL

static const uint qt_meta_data_TAutoVariablesModel[] = {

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

void TAutoVariablesModel::qt_static_metacall(QObject *_o, QMetaObject::Call _c, int _id, void **_a)
{
    (void)_o;
    (void)_id;
    (void)_c;
    (void)_a;
}

QT_INIT_METAOBJECT const QMetaObject TAutoVariablesModel::staticMetaObject = { {
    QMetaObject::SuperData::link<TTableModel::staticMetaObject>(),
    qt_meta_stringdata_TAutoVariablesModel.data,
    qt_meta_data_TAutoVariablesModel,
    qt_static_metacall,
    nullptr,
    nullptr
} };


const QMetaObject *TAutoVariablesModel::metaObject() const
{
    return QObject::d_ptr->metaObject ? QObject::d_ptr->dynamicMetaObject() : &staticMetaObject;
}

void *TAutoVariablesModel::qt_metacast(const char *_clname)
{
    if (!_clname) return nullptr;
    if (!strcmp(_clname, qt_meta_stringdata_TAutoVariablesModel.stringdata0))
        return static_cast<void*>(this);
    return TTableModel::qt_metacast(_clname);
}

int TAutoVariablesModel::qt_metacall(QMetaObject::Call _c, int _id, void **_a)
{
    _id = TTableModel::qt_metacall(_c, _id, _a);
    return _id;
}
QT_WARNING_POP
QT_END_MOC_NAMESPACE
