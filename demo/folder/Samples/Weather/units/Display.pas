Unit Display;
{
||| Text output on the serial port at 9600 Bd
}
interface

const
  Columns = 16;

type
  TLine = string[16];

procedure DisplayInit;
procedure ShowText(const Text: TLine);
procedure ShowValue(Value: Integer);

implementation

var
  Current: TLine;

procedure DisplayInit;
begin
  UBRRL := 103;
  UCSRB := $18;
  Current := '';
end;

procedure ShowText(const Text: TLine);
begin
  Current := Text;
  WriteLn(Current);
end;

procedure ShowValue(Value: Integer);
begin
  Write(IntToStr(Value):6);
  WriteLn(' C');
end;

end Display.
