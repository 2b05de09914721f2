program Sample;
{ A Pascal sample with
  two comment styles }
uses SysUtils;

const
  Limit = 10; (* upper bound *)

var
  I: Integer;
  Name: String;

BEGIN
  Name := 'it''s here';
  for I := 1 to Limit do
    if I mod 2 = 0 then
      WriteLn(Name, I) // even
    else
      WriteLn('odd');
END.
