pub const INFINITE: u32 = 4294967295u32;

#[cfg(all(feature = "Win32_Foundation", feature = "Win32_Security"))]
pub unsafe fn CreateEventW<P0, P1, P2>(
    lpeventattributes: Option<*const crate::Win32::Security::SECURITY_ATTRIBUTES>,
    bmanualreset: P0,
    binitialstate: P1,
    lpname: P2,
) -> crate::core::Result<crate::Win32::Foundation::HANDLE>
where
    P0: crate::core::Param<crate::Win32::Foundation::BOOL>,
    P1: crate::core::Param<crate::Win32::Foundation::BOOL>,
    P2: crate::core::Param<crate::core::PCWSTR>,
{
    unimplemented!()
}

#[cfg(feature = "Win32_Foundation")]
pub unsafe fn WaitForSingleObject<P0>(hhandle: P0, dwmilliseconds: u32) -> crate::Win32::Foundation::WAIT_EVENT
where
    P0: crate::core::Param<crate::Win32::Foundation::HANDLE>,
{
    unimplemented!()
}
