program Blinky;

{ Blinks the eight LEDs on port B, one after the other. }

device = ATmega32, VCC = 5;

define
  ProcClock = 16000000;

uses Leds;

const
  Pause = 250;

var
  Round: Byte;

begin
  LedsInit;
  Round := 0;
  repeat
    LedOn(Round mod LedCount);
    mDelay(Pause);
    LedsOff;
    Inc(Round);
  until false;
end Blinky.
