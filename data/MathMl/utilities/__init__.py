"""Helpers of the conversions that do not depend on the element dictionary."""
