"""Pieces that start the built program and watch it from the outside.

Each module owns one concern; conftest.py turns them into fixtures.
"""
