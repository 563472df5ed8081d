// Every text the assembler reports. Messages are 8-bit (Windows-1252) text exactly as the outcome file
// carries them; `for_console` turns one into UTF-8 for the terminal.
#pragma once

#include <string>
#include <string_view>

namespace vexm::assembler::msg {

// Assembly errors, reported against a source line.
inline constexpr std::string_view kInvalidInstruction = "Instrucao invalida.";
inline constexpr std::string_view kMissingOperand = "Label nao encontrado, ou falta de operando.";
inline constexpr std::string_view kLabelDeclared = "Label ja declarado.";
inline constexpr std::string_view kDoesNotFit = "Codigo nao cabe na mem\xF3ria.";
inline constexpr std::string_view kAbove256 = "Numero ou resultado da expressao>256.";
inline constexpr std::string_view kOverflow = "Overflow, verifique a expressao ou o numero negativo.";
inline constexpr std::string_view kUndeclared = "Label ou variavel nao declarado.";
inline constexpr std::string_view kNoOperand = "Falta de operando.";
inline constexpr std::string_view kParentheses = "Inconsistencia no numero de parenteses.";
inline constexpr std::string_view kBadOperand = "Operando incorreto.";
inline constexpr std::string_view kBadDecimal = "Numero Decimal invalido.";
inline constexpr std::string_view kBadHex = "Numero Hexadecimal invalido.";
inline constexpr std::string_view kBadBinary = "Numero Binario invalido.";

// Limits of the fixed tables and arithmetic faults.
inline constexpr std::string_view kTooManyLines = "Programa com mais de 599 linhas.";
inline constexpr std::string_view kTooManyLabels = "Programa com mais de 600 labels.";
inline constexpr std::string_view kTooManyOrgs = "Programa com mais de 256 ORG.";
inline constexpr std::string_view kLineTooLong =
    "Linha passa de 119 caracteres ao juntar label ou trocar referencia.";
inline constexpr std::string_view kPastEndOfMemory = "Codigo passa do endereco FFh.";
inline constexpr std::string_view kDivisionByZero = "Divisao por zero.";

// Console texts of the driver.
inline constexpr std::string_view kUsage = "\n Digite [nome.asm] [nome.vxm] {{-l}{-l2}} {nome.txt} !!!!\n";
inline constexpr std::string_view kNeedObject = "\n Digite nome do arquivo .vxm !!!!\n";
inline constexpr std::string_view kSourceNotFound = "\n Arquivo nao encontrado !!!!!\n";
inline constexpr std::string_view kBadObjectName = "\n Nome do output invalido !\n";
inline constexpr std::string_view kBadListingName = "\n Nome do output da listagem invalido !\n";
inline constexpr std::string_view kBadHexName = "\n Nome do output do .HEX invalido !\n";
inline constexpr std::string_view kBadSymbolName = "\n Nome do arquivo de simbolos invalido !\n";
inline constexpr std::string_view kBadDebugName = "\n Nome do arquivo de depuracao invalido !\n";
inline constexpr std::string_view kSuccess = "\n Sucesso.\n";

// Windows-1252 text (as the messages are stored) to UTF-8, as the Editor reads the outcome file.
std::string for_console(std::string_view text);

}  // namespace vexm::assembler::msg
