#pragma once
// Questions and messages to the user of the current session (SessaoAtual()), answered by the session's
// dialogs: the screen, a script in tests, the batch answers or nobody (the engine). The optional id names
// a question so that it can be answered without a person (batch answers, scripts).

#include "framework/messages/Dialogos.h"

#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fw {

// The index of the chosen button.
int nMessageDlg(const std::string& texto, TipoDialogo tipo, std::vector<std::string> botoes,
                std::string id = {});
void nShowMessage(const std::string& texto);

// The error's text as an error message; a silent abort (EAbort) shows nothing.
void nShowException(const std::exception& erro);

// A text typed by the user, starting from valor; false (valor untouched) when the user gave up.
bool nInputQuery(const std::string& titulo, const std::string& texto, std::string& valor,
                 std::string id = {});

// One of opcoes, starting from escolhido (-1: none); false (escolhido untouched) when the user gave up.
bool nInputQueryListBox(const std::string& titulo, const std::string& texto, std::vector<std::string> opcoes,
                        int& escolhido, std::string id = {});

// A long text to read.
void ShowDialogMemo(const std::string& titulo, const std::string& texto);

// A notice with a button that opens the screen of classe with parametros; without a screen the class and
// parameters travel as data.
void nShowMessageConfig(const std::string& texto, std::string classe,
                        std::vector<std::pair<std::string, std::string>> parametros = {});

// nMessageDlg for a text with <b> and <br>; other markup is dropped (see FormatarHtmlMensagem). The
// question's texto is the plain form, textoHtml the formatted one.
int nMessageDlgPosHelp(const std::string& texto, TipoDialogo tipo, std::vector<std::string> botoes,
                       std::string id = {});

// A file to open or to save; nullopt when the user gave up.
std::optional<std::filesystem::path> SelecionarArquivo(ModoArquivo modo, std::string filtro,
                                                       std::string id = {});

} // namespace fw
