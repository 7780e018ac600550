#!/usr/bin/python3
# Makes the .xls fixtures of the spreadsheet tests (needs the Debian package python3-xlwt):
#   sheet-c2d3.xls  first sheet used from C2 to D3: 2.5, "Text", a date, TRUE; a second sheet
#   sheet-empty.xls an empty first sheet
import datetime
import xlwt

book = xlwt.Workbook()
s = book.add_sheet("First")
s.write(1, 2, 2.5)
s.write(1, 3, "Text")
s.write(2, 2, datetime.date(2024, 3, 1), xlwt.easyxf(num_format_str="YYYY-MM-DD"))
s.write(2, 3, True)
other = book.add_sheet("Second")
other.write(9, 9, "not read")
book.save("sheet-c2d3.xls")

book = xlwt.Workbook()
book.add_sheet("Empty")
book.add_sheet("Second").write(0, 0, 7)
book.save("sheet-empty.xls")
