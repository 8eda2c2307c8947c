unit u;
interface
implementation
end.
