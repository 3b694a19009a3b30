// Built with Volmar

use std::env;
use std::fs;
use std::path::{Path, PathBuf};
use std::process::Command;

fn main() {
    let out_dir = env::var("OUT_DIR").unwrap();

    let dxc = find_dxc().expect(
        "DXC compiler not found!\nMake sure you're compiling from Volmar, or set VOLMAR_HOME environment variable.",
    );
    println!("cargo:warning=Using DXC: {}", dxc.display());

    // Compile Plasma shader
    compile_shader(
        &dxc,
        "shaders/plasma.hlsl",
        "CSMain",
        "cs_6_0",
        &format!("{}/plasma.cso", out_dir),
    )
    .expect("Failed to compile plasma shader");
    println!("cargo:rerun-if-changed=shaders/plasma.hlsl");
}

/// The first dxc found: the tool's installation, local copies, the search path, the Windows SDK.
fn find_dxc() -> Option<PathBuf> {
    if let Some(home) = env::var_os("VOLMAR_HOME") {
        let embedded = Path::new(&home).join("compiler").join("dxc.exe");
        if embedded.exists() {
            println!("cargo:warning=Found embedded DXC at VOLMAR_HOME");
            return Some(embedded);
        }
    }

    for local in ["compiler/dxc.exe", "../compiler/dxc.exe", "../../compiler/dxc.exe"] {
        if Path::new(local).exists() {
            println!("cargo:warning=Found local DXC: {}", local);
            return Some(PathBuf::from(local));
        }
    }

    // Whatever its exit status, a dxc that starts is there.
    if Command::new("dxc").arg("--version").output().is_ok() {
        println!("cargo:warning=Using DXC from system PATH");
        return Some(PathBuf::from("dxc"));
    }

    let sdk_dxc = find_windows_sdk_dxc();
    if sdk_dxc.is_some() {
        println!("cargo:warning=Found DXC in Windows SDK");
    }
    sdk_dxc
}

/// The newest SDK version holding x64\dxc.exe; versions are compared as text, not as numbers.
fn find_windows_sdk_dxc() -> Option<PathBuf> {
    let entries = fs::read_dir(r"C:\Program Files (x86)\Windows Kits\10\bin").ok()?;
    let mut versions: Vec<(String, PathBuf)> = entries
        .filter_map(|entry| entry.ok())
        .map(|entry| (entry.file_name().to_string_lossy().into_owned(), entry.path()))
        .filter(|(name, path)| name.starts_with("10.") && path.is_dir())
        .collect();
    versions.sort_by(|a, b| b.0.cmp(&a.0));
    versions
        .into_iter()
        .map(|(_, path)| path.join("x64").join("dxc.exe"))
        .find(|dxc| dxc.exists())
}

fn compile_shader(
    dxc: &Path,
    source: &str,
    entry_point: &str,
    target_profile: &str,
    output: &str,
) -> Result<(), String> {
    println!(
        "cargo:warning=Compiling {} ({}) -> {}",
        source, target_profile, output
    );
    // -WX: a warning fails the build like an error.
    let result = Command::new(dxc)
        .args(["-T", target_profile, "-E", entry_point, "-Fo", output, "-O3", "-WX", source])
        .output()
        .map_err(|error| format!("Failed to execute DXC: {}", error))?;
    let stdout = String::from_utf8_lossy(&result.stdout);
    let stderr = String::from_utf8_lossy(&result.stderr);
    if !result.status.success() {
        return Err(format!("Shader compilation failed:\n{}\n{}", stdout, stderr));
    }
    // Without dxil.dll beside it, dxc still succeeds but leaves the shader unsigned, and
    // Direct3D 12 would refuse it only when the program creates its pipeline.
    if stdout.contains("will not be signed") || stderr.contains("will not be signed") {
        return Err(format!(
            "DXC could not sign the shader (dxil.dll must be next to dxc); Direct3D 12 refuses unsigned shaders:\n{}\n{}",
            stdout, stderr
        ));
    }
    Ok(())
}
