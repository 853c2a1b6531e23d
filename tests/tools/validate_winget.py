#!/usr/bin/env python3
"""Validates winget manifests against the official JSON schemas of their ManifestType.

    validate_winget.py SCHEMA_DIR MANIFEST_DIR

Each *.yaml file of MANIFEST_DIR is read as YAML, turned into JSON data and checked with the
schema manifest.<ManifestType>.<ManifestVersion>.json of SCHEMA_DIR. Prints one line per
manifest and every error; exits 0 when all are valid, 1 otherwise, 2 when a module is missing.
"""
import json
import pathlib
import sys

try:
    import jsonschema
    import yaml
except ImportError as e:
    print(f"missing Python module: {e.name} (python3-jsonschema, python3-yaml)")
    sys.exit(2)


def main(schema_dir, manifest_dir):
    failed = 0
    manifests = sorted(pathlib.Path(manifest_dir).glob("*.yaml"))
    if not manifests:
        print(f"no manifests in {manifest_dir}")
        return 1
    for path in manifests:
        document = yaml.safe_load(path.read_text(encoding="utf-8"))
        schema_file = pathlib.Path(schema_dir) / (
            f"manifest.{document.get('ManifestType')}.{document.get('ManifestVersion')}.json")
        schema = json.loads(schema_file.read_text(encoding="utf-8"))
        errors = list(jsonschema.Draft7Validator(schema).iter_errors(document))
        print(f"{path.name}: {'valid' if not errors else 'INVALID'} against {schema_file.name}")
        for error in errors:
            print(f"  {'/'.join(str(p) for p in error.path)}: {error.message}")
        failed += bool(errors)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
