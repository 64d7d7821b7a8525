Unit Sensors;
{
||| Sensor driver: inside and outside temperature on ADC channels 0 and 1
||| Version 2.1
}
interface

type
  TSensorKind = (Inside, Outside);
  TCalib = record
    Zero: Integer;
    Span: Integer;
  end;

var
  SensorCalib: array[TSensorKind] of TCalib;

procedure SensorsInit;
function ReadSensor(Kind: TSensorKind): Integer;

implementation

const
  AdcChannel: array[0..1] of Byte = (0, 1);

var
  LastRaw: Word;

function ReadAdc(Channel: Byte): Word;
begin
  ADMUX := Channel;
  SetBit(ADCSRA, 6);
  while TestBit(ADCSRA, 6) do
    Nop;
  ReadAdc := ADCL + Word(ADCH) shl 8;
end;

procedure SensorsInit;
var
  k: TSensorKind;
begin
  ADCSRA := $87;
  for k := Inside to Outside do
  begin
    SensorCalib[k].Zero := 0;
    SensorCalib[k].Span := 100;
  end;
end;

function ReadSensor(Kind: TSensorKind): Integer;
begin
  LastRaw := ReadAdc(AdcChannel[Ord(Kind)]);
  ReadSensor := Integer(LastRaw) - SensorCalib[Kind].Zero;
end;

end Sensors.
