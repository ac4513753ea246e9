"""orlimo-tool calc and tree on the shipped dictionary (code en): the calculator's answers and
reports as a user of the calculator meets them, and the parser's tree. Expected values are
known constants or computed by hand, never taken from the program."""
import math
from decimal import Decimal

import pytest


@pytest.fixture
def calc(run, shipped):
    def run_calc(text, *options):
        # "--" so that a text starting with "-" is calculated, not taken for an option.
        result = run("--program-dir", shipped, "calc", *options, "--", text)
        return result.code, result.stdout.decode("utf-8").strip()
    return run_calc


@pytest.mark.parametrize("text, options, answer", [
    ("2+3=", [], "5"),                                   # the final equals sign is dropped
    ("2+3*4", [], "14"),
    ("10-4-3", [], "3"),                                 # a - b - c is a + (-b) + (-c)
    ("-2+5", [], "3"),
    ("2*3*4", [], "24"),
    ("7/2", ["--decimals", "1"], "3.5"),
    ("1/3", ["--decimals", "3"], "0.333"),
    ("2/3", ["--decimals", "2"], "0.67"),
    ("2.4", [], "2"),                                    # CalculatorDecimals 0: integers
    ("sin30", ["--decimals", "6"], "0.5"),               # degrees by default
    ("sin180", ["--decimals", "20"], "0"),               # exactly 0, not a tiny number
    ("cos60", ["--decimals", "6"], "0.5"),
    ("sin(~p/2)", ["--angles", "radians", "--decimals", "6"], "1"),
    ("sin100", ["--angles", "gradient", "--decimals", "6"], "1"),
    ("csc30", ["--decimals", "6"], "2"),                 # the reciprocal of the sine
    ("sec60", ["--decimals", "6"], "2"),
    ("arctan1", ["--decimals", "6"], "45"),
    ("5!", [], "120"),
    ("3.5!", [], "24"),                                  # 4!: halves round to even
    ("2.5!", [], "2"),                                   # 2!
    ("0!", [], "1"),
    ("2^10", [], "1024"),
    ("2^^10`", [], "1024"),
    ("2^(-2)", ["--decimals", "2"], "0.25"),
    ("(-2)^3", [], "-8"),
    ("sqrt16", [], "4"),
    ("root3\u00a127\u00bf", [], "3"),                    # root with an index
    ("root16\u00bf", [], "4"),                           # without index: the square root
    ("logb 2\u00a7 8", [], "3"),                         # logarithm to the base 2
    ("log1000", [], "3"),
    ("ln(e^3)", ["--decimals", "6"], "3"),
    ("~p", ["--decimals", "10"], "3.1415926536"),
    ("e", ["--decimals", "10"], "2.7182818285"),
    ("1\u2019234.5*2", [], "2469"),                      # the thousands comma is left out
])
def test_calculations(calc, text, options, answer):
    assert calc(text, *options) == (0, answer)


def test_full_precision_shows_the_extended_digits(calc):
    code, answer = calc("~p", "--full")
    assert code == 0
    # The 80-bit pi: 3.14159265358979323851..., the nearest to pi's 3.14159265358979323846...
    assert Decimal(answer) - Decimal("3.14159265358979323846") < Decimal("1e-19")
    assert len(answer.replace(".", "")) >= 19
    code, answer = calc("1754!", "--full")
    assert code == 0
    digits, exponent = answer.split("E+")
    assert int(exponent) == 4930                         # 1754! = 1.979...E+4930
    assert Decimal(digits) == pytest.approx(Decimal(math.factorial(1754)) / Decimal(10) ** 4930)


@pytest.mark.parametrize("text, code, words", [
    ("1/0", 18, "Division by zero"),
    ("tan90", 20, "tangent"),                            # a pole of the tangent
    ("sec90", 20, "secant"),
    ("sqrt(-4)", 20, "square root"),
    ("ln0", 20, "natural logarithm"),
    ("(-1)!", 20, "factorial"),
    ("1755!", 19, ""),                                   # past the largest extended value
    ("2^100000", 19, ""),
    ("x+1", 16, "x"),                                    # a letter with no value
    ("\u00abab\u00bb", 16, "text"),                      # prose is not calculated
    ("2 3", 4, ""),                                      # two operands side by side
    ("1+2   3+4", 4, ""),                                # two expressions on the line
    ("2*", 4, "times"),                                  # the right operand is missing
    ("()", 4, ""),                                       # nothing inside the brackets
])
def test_failures_answer_with_the_code_and_the_text_the_user_sees(calc, text, code, words):
    exit_code, answer = calc(text)
    assert exit_code == 1
    assert answer.startswith(f"error {code}: "), answer
    assert words in answer


def test_tangent_of_180_degrees_is_tiny_not_a_failure(calc):
    code, answer = calc("tan180", "--full")
    assert code == 0 and abs(float(answer)) < 1e-15


def test_tree_shows_one_node_per_line_by_level(run, shipped):
    result = run("--program-dir", shipped, "tree", "--", "2+3*4")
    assert result.code == 0
    assert result.stdout.decode("utf-8").splitlines() == ["plus", "  2", "  times", "    3", "    4"]
    result = run("--program-dir", shipped, "tree", "--", "sin x/2")
    assert result.stdout.decode("utf-8").splitlines() == ["sine", "  divided by", "    x", "    2"]
    result = run("--program-dir", shipped, "tree", "--", "=5")
    assert result.stdout.decode("utf-8").splitlines() == ["equals", "  null", "  5"]


def test_usage_errors(run, shipped):
    for args in (["calc"], ["calc", "--angles", "turns", "1"], ["calc", "--full", "--decimals", "2", "1"]):
        result = run("--program-dir", shipped, *args)
        assert result.code == 2, args
