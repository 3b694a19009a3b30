//! Stand-in for `windows` 0.58: the items a generated program uses, bodies unimplemented.
#![allow(non_snake_case, non_camel_case_types, non_upper_case_globals, unused_variables)]

/// A COM interface: a reference-counted pointer that derefs to its parent interface and can be
/// passed wherever one of its ancestors is expected.
macro_rules! interface {
    ($name:ident : $parent:ident $(, $ancestor:ident)*) => {
        #[repr(transparent)]
        #[derive(Clone, Debug, PartialEq, Eq)]
        pub struct $name(crate::core::IUnknown);
        unsafe impl crate::core::Interface for $name {}
        impl crate::core::TypeKind for $name {
            type TypeKind = crate::core::InterfaceType;
        }
        impl ::core::ops::Deref for $name {
            type Target = $parent;
            fn deref(&self) -> &$parent {
                unimplemented!()
            }
        }
        impl crate::core::CanInto<$parent> for $name {}
        $(impl crate::core::CanInto<$ancestor> for $name {})*
    };
}

/// Enumeration and flag types: a transparent integer with the usual derives.
macro_rules! newtype {
    ($($name:ident($inner:ty)),* $(,)?) => {
        $(
            #[repr(transparent)]
            #[derive(Clone, Copy, Debug, Default, PartialEq, Eq)]
            pub struct $name(pub $inner);
        )*
    };
}

/// Structs holding pointers, interfaces or unions have a zeroed `Default`, not a derived one.
macro_rules! zeroed_default {
    ($($name:ident),* $(,)?) => {
        $(
            impl Default for $name {
                fn default() -> Self {
                    unimplemented!()
                }
            }
        )*
    };
}

pub mod core;
#[cfg(feature = "Win32")]
pub mod Win32;
