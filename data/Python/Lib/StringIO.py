"""In-memory text files under the name older Python texts import them by.

The program's own Python texts say ``import StringIO`` and ``StringIO.StringIO()``; this
module lets them run unchanged.
"""
from io import StringIO

__all__ = ["StringIO"]
