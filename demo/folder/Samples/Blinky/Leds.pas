Unit Leds;
{
||| LED driver for the eight LEDs on port B
||| Version 1.0
}
interface

const
  LedCount = 8;

procedure LedsInit;
procedure LedOn(Index: Byte);
procedure LedsOff;

implementation

var
  Mask: Byte;

procedure LedsInit;
begin
  DDRB := $FF;
  PORTB := 0;
  Mask := 0;
end;

procedure LedOn(Index: Byte);
begin
  Mask := 1 shl Index;
  PORTB := Mask;
end;

procedure LedsOff;
begin
  PORTB := 0;
end;

initialization
  Mask := 0;
end Leds.
