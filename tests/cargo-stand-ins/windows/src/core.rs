//! `windows::core`: results, strings, and the traits behind interface and handle parameters.

use std::ffi::c_void;
use std::marker::PhantomData;
use std::ptr::NonNull;

pub type Result<T> = std::result::Result<T, Error>;

#[derive(Clone, Debug, PartialEq, Eq)]
pub struct Error {
    code: HRESULT,
}

#[repr(transparent)]
#[derive(Clone, Copy, Debug, Default, PartialEq, Eq)]
#[must_use]
pub struct HRESULT(pub i32);

impl HRESULT {
    pub fn is_ok(self) -> bool {
        unimplemented!()
    }
    pub fn ok(self) -> Result<()> {
        unimplemented!()
    }
}

#[repr(transparent)]
#[derive(Clone, Copy, Debug, PartialEq, Eq)]
pub struct PCWSTR(pub *const u16);

impl PCWSTR {
    pub const fn null() -> Self {
        unimplemented!()
    }
}

impl TypeKind for PCWSTR {
    type TypeKind = CopyType;
}

/// How a type crosses a call: interfaces by reference, plain values by copy.
pub trait TypeKind {
    type TypeKind;
}
pub struct InterfaceType;
pub struct CopyType;

/// `Self` may be passed where a `T` is expected (an interface for one of its ancestors).
pub trait CanInto<T>: Sized {}
impl<T: Clone> CanInto<T> for T {}

pub struct ParamValue<T>(PhantomData<T>);

/// A parameter of type `T`: `&` an interface that can stand for `T`, `None` (`Option<&T>`), or a
/// value of a copy type that can.
pub trait Param<T: TypeKind, C = <T as TypeKind>::TypeKind>: Sized {
    unsafe fn param(self) -> ParamValue<T>;
}

impl<T: TypeKind> Param<T> for Option<&T> {
    unsafe fn param(self) -> ParamValue<T> {
        unimplemented!()
    }
}

impl<T, U> Param<T, InterfaceType> for &U
where
    T: TypeKind<TypeKind = InterfaceType> + Interface,
    U: Interface + CanInto<T>,
{
    unsafe fn param(self) -> ParamValue<T> {
        unimplemented!()
    }
}

impl<T, U> Param<T, CopyType> for U
where
    T: TypeKind<TypeKind = CopyType>,
    U: TypeKind<TypeKind = CopyType> + Clone + CanInto<T>,
{
    unsafe fn param(self) -> ParamValue<T> {
        unimplemented!()
    }
}

pub unsafe trait Interface: Sized + Clone {
    fn cast<T: Interface>(&self) -> Result<T> {
        unimplemented!()
    }
}

#[repr(transparent)]
#[derive(Clone, Debug, PartialEq, Eq)]
pub struct IUnknown(NonNull<c_void>);

unsafe impl Interface for IUnknown {}

impl TypeKind for IUnknown {
    type TypeKind = InterfaceType;
}
