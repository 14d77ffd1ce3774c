#pragma once
// The commands that drive processes and screens from the command line: `vorn run` and `vorn screen`, with
// the session options given before the command (--user, --empresa, --estab, --periodo).
//
// Exit codes: 0 success; 1 the run's messages hold an error, or the operation failed or was cancelled;
// 2 a wrong parameter, option, selection or row to locate; 3 a field's value was refused.

#include "framework/data/TnClientDataSet.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/Sessao.h"

#include <CLI/CLI.hpp>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace vorn {

inline constexpr int kSaidaErro = 1;
inline constexpr int kSaidaParametro = 2;
inline constexpr int kSaidaCampo = 3;

// A wrong option or argument of the command: printed on stderr, exit 2.
class EUsoComando : public fw::ENError {
public:
    using ENError::ENError;
};

struct OpcoesSessao {
    std::string usuario;
    std::optional<std::int64_t> empresa;
    std::optional<std::int64_t> estab;
    std::string periodo; // "dd/mm/yyyy:dd/mm/yyyy"
};

// Sets the session's user (read from USUARIO by name) and selection ("CodigoEmpresa", "CodigoEstab",
// "DataLctoCtb_MAIORIGUAL", "DataLctoCtb_MENORIGUAL"). Raises EUsoComando on an unknown user or a period
// that cannot be read.
void AplicarOpcoesSessao(fw::Sessao& sessao, const OpcoesSessao& opcoes);

// The active company's globals follow the session's selection, as the main form's selection sets them:
// the menu's batch and cost-centre options, the company's screens and processes read them.
void AtivarEmpresaDaSelecao(fw::Sessao& sessao);

// "--answer ID=N" answers the question ID (N a button index or caption); "--answer N" answers the
// questions without an answer by id, in the order they are asked; with `sim`, the rest take their
// default button.
struct OpcoesPerguntas {
    std::vector<std::string> respostas;
    bool sim = false;
};

class DialogosLinhaComando : public fw::DialogosLote {
public:
    DialogosLinhaComando(std::map<std::string, std::string> porId, std::deque<int> emOrdem, bool sim);
    int Perguntar(const fw::Pergunta& pergunta) override;

private:
    std::deque<int> emOrdem_;
    bool sim_;
};

std::unique_ptr<fw::IDialogos> CriarDialogos(const OpcoesPerguntas& opcoes);

// Batch mode, the answers given and progress lines on `erros`.
void PrepararSessaoLote(fw::Sessao& sessao, const OpcoesPerguntas& perguntas, std::ostream& erros);

struct OpcoesRun {
    std::string classe;
    std::vector<std::string> parametros; // "alias=value"
    OpcoesPerguntas perguntas;
    std::string resultado; // result dataset to show
    std::string csv;       // file to write it to, as CSV
    std::string documento; // file (.pdf or .xlsx) to write the published statement documents to
};

// Creates the process by name, sets its parameters, runs it and prints its message tree on `saida`.
int ExecutarRun(fw::Sessao& sessao, const OpcoesRun& opcoes, std::ostream& saida, std::ostream& erros);

enum class OperacaoTela { Listar, Inserir, Alterar, Excluir };

struct OpcoesTela {
    std::string classe;
    OperacaoTela operacao = OperacaoTela::Listar;
    std::vector<std::string> valores; // "FIELD=VALUE": the new row's, or the ones locating the row
    std::vector<std::string> onde;    // list: "FIELD=VALUE" conditions
    std::vector<std::string> novos;   // update: "FIELD=VALUE" to set
    bool csv = false;
    OpcoesPerguntas perguntas;
};

// Lists, inserts, updates or deletes rows through the screen's maintenance module.
int ExecutarTela(fw::Sessao& sessao, const OpcoesTela& opcoes, std::ostream& saida, std::ostream& erros);

// The dataset as CSV (header row, comma separated, quoted where needed).
void EscreverCSV(fw::TnClientDataSet& ds, std::ostream& saida);

// The commands on the program's parser, and running the one parsed.
struct ComandosExecucao {
    OpcoesSessao sessao;
    OpcoesRun run;
    OpcoesTela tela;
    CLI::App* cmdRun = nullptr;
    CLI::App* cmdTela = nullptr;
};

void AdicionarComandosExecucao(CLI::App& app, ComandosExecucao& comandos);
// nullopt when neither command was parsed.
std::optional<int> RodarComandosExecucao(const ComandosExecucao& comandos, const std::string& url,
                                         std::ostream& saida, std::ostream& erros);

} // namespace vorn
