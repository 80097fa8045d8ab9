"""Loads one of the project's extension-less Python scripts as a module, so
that its tests can call its functions."""

import importlib.machinery
import importlib.util
import os
import sys

SCRIPTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts")

# The scripts import their shared modules from their own folder, as they do
# when run.
sys.path.insert(0, SCRIPTS)


def load_script(name):
    loader = importlib.machinery.SourceFileLoader(name, os.path.join(SCRIPTS, name))
    spec = importlib.util.spec_from_loader(name, loader)
    module = importlib.util.module_from_spec(spec)
    loader.exec_module(module)
    return module
