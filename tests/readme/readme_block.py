"""The guides' code blocks, for the tests that run them."""
import textwrap


def indented_block(readme, first_line):
    """The indented block of the guide readme that starts with first_line, dedented."""
    lines = open(readme, encoding="utf-8").read().splitlines()
    start = next(i for i, line in enumerate(lines) if line.strip() == first_line)
    block = []
    for line in lines[start:]:
        if not line.startswith("    "):
            break
        block.append(line)
    return textwrap.dedent("\n".join(block))
