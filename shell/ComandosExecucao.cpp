/*
 * Carries out the run and screen commands on a batch session. AdicionarComandosExecucao binds the
 * command line to option structures; RodarComandosExecucao then opens the session, applies user,
 * company and period, and passes to ExecutarRun or ExecutarTela. Both work inside ComTratamento,
 * which turns exceptions into exit codes, so the helpers simply throw. Results go to one stream,
 * while errors, progress and hints go to the other, which keeps the output usable in a pipe.
 * Questions raised on the way are answered from the command line by DialogosLinhaComando.
 */
#include "shell/ComandosExecucao.h"

#include "framework/accounting/ConfiguracaoCtb.h"
#include "framework/base/Arquivos.h"
#include "framework/base/Codificacao.h"
#include "framework/base/Data.h"
#include "framework/base/Texto.h"
#include "framework/data/ArquivosCDS.h"
#include "framework/data/ConversaoCampo.h"
#include "framework/db/ErroBanco.h"
#include "framework/db/ErroParaUsuario.h"
#include "framework/db/Esquema.h"
#include "framework/db/LiteraisSQL.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/FiltroTela.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/Registro.h"
#include "framework/dm/ResultadosPublicados.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Excecoes.h"
#include "framework/messages/ProgressoLinhas.h"
#include "framework/reports/DocumentoDemonstracao.h"
#include "framework/siblings/AcessoUsuario.h"
#include "shell/ComandoDb.h"
#include "shell/VornSMenu_U.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <fmt/format.h>
#include <functional>

namespace vorn {
namespace {

struct NomeValor {
    std::string nome;
    std::string valor;
};

// Cuts at the first equals sign, so a value may contain more of them: "A=B=C" gives A and "B=C".
// "A=" is accepted with an empty value, while "=B" and "A" are refused for want of a name or a
// sign.
NomeValor SepararNomeValor(const std::string& texto) {
    const auto igual = texto.find('=');
    if (igual == std::string::npos || igual == 0)
        throw EUsoComando(fmt::format("Esperado NOME=VALOR, recebido \"{}\"", texto));
    return {texto.substr(0, igual), texto.substr(igual + 1)};
}

// A plain button index ("--answer 1"); anything else is an ID=N answer.
std::optional<int> LerIndiceBotao(const std::string& texto) {
    // all_of is true for an empty text, hence the separate test for empty below. The limit of 6
    // digits keeps stoi inside the range of int; a longer number is treated as an ID=N answer and
    // then refused because it has no equals sign.
    const bool digitos = std::all_of(texto.begin(), texto.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (texto.empty() || texto.size() > 6 || !digitos) return std::nullopt;
    return std::stoi(texto);
}

void AplicarPeriodo(fw::TnSelecao& selecao, const std::string& periodo) {
    // Without a colon the whole text is tried as the start and the end stays unset, so a single
    // date is refused. A period of one day is written with the same date on both sides.
    const auto separador = periodo.find(':');
    const auto inicio = fw::Data::TryParse(periodo.substr(0, separador));
    const auto fim =
        separador == std::string::npos ? std::nullopt : fw::Data::TryParse(periodo.substr(separador + 1));
    if (!inicio || !fim || inicio->IsNull() || fim->IsNull())
        throw EUsoComando(fmt::format("Período inválido \"{}\": use DD/MM/AAAA:DD/MM/AAAA", periodo));
    if (*fim < *inicio)
        throw EUsoComando(fmt::format("Período inválido \"{}\": a data final é anterior à inicial", periodo));
    // Both dates are checked before the first write, so a refused period leaves the selection as
    // it was.
    selecao.SetParam("DataLctoCtb_MAIORIGUAL", *inicio);
    selecao.SetParam("DataLctoCtb_MENORIGUAL", *fim);
    // The working period holds for the statement lines too, as the period screen sets it.
    selecao.SetParam("DataLctoBanc_MAIORIGUAL", *inicio);
    selecao.SetParam("DataLctoBanc_MENORIGUAL", *fim);
}

// What the command line asks for a missing selection: the period as its option is written.
std::string MensagemSelecaoFaltando(const fw::ESelecaoFaltando& e) {
    // Either bound leads to the same advice, because one option sets both.
    if (fw::MesmoTexto(e.Parametro(), "DataLctoCtb_MAIORIGUAL") ||
        fw::MesmoTexto(e.Parametro(), "DataLctoCtb_MENORIGUAL"))
        return "Informe o período de trabalho (--periodo DD/MM/AAAA:DD/MM/AAAA)";
    return e.what();
}

// Runs the command and turns its errors into the exit codes of the header.
int ComTratamento(std::ostream& erros, const std::function<int()>& comando) {
    // The order of the handlers matters: the general std::exception stands after the specific
    // ones, since C++ takes the first handler that fits. Wrong usage, wrong parameters and missing
    // selections share one code; refused fields have their own.
    try {
        return comando();
    } catch (const fw::EnParam& e) {
        erros << e.Item() << ": " << e.what() << "\n";
        return kSaidaParametro;
    } catch (const fw::EnField& e) {
        for (const auto& falha : e.Falhas())
            erros << falha.campo << ": " << falha.mensagem << "\n";
        return kSaidaCampo;
    } catch (const EUsoComando& e) {
        erros << "Erro: " << e.what() << "\n";
        return kSaidaParametro;
    } catch (const fw::EClasseNaoRegistrada& e) {
        erros << "Erro: " << e.what() << "\n";
        return kSaidaParametro;
    } catch (const fw::ESelecaoFaltando& e) {
        erros << "Erro: " << MensagemSelecaoFaltando(e) << "\n";
        return kSaidaParametro;
    } catch (const fw::EAbort&) {
        erros << "Operação cancelada\n";
        return kSaidaErro;
    } catch (const fw::EBancoDados& e) {
        // A save the database refused (a key taken, a reference missing) is the user's data, as a field's.
        erros << "Erro: " << fw::TextoErroParaUsuario(e) << "\n";
        // A broken constraint gets the code of a field error, so a script can tell data to be
        // corrected from a database that failed.
        return fw::RecusaDeRestricao(e.Tipo()) ? kSaidaCampo : kSaidaErro;
    } catch (const std::exception& e) {
        erros << "Erro: " << fw::TextoErroParaUsuario(e) << "\n";
        return kSaidaErro;
    } catch (...) {
        // Whatever a module throws ends its command, never the program.
        erros << "Erro: falha inesperada ao executar o comando\n";
        return kSaidaErro;
    }
}

// Collects the header and all rows before writing, because a column's width is known only after
// its longest value has been seen. The whole result is therefore held in memory, unlike in
// EscreverCSV.
void EscreverTabela(fw::TnClientDataSet& ds, std::ostream& saida) {
    std::vector<fw::TnField*> campos;
    for (auto& campo : ds.Fields())
        if (campo.Visible()) campos.push_back(&campo);
    // Starts with one row, the header, so the field names count towards the widths like any value.
    std::vector<std::vector<std::string>> linhas(1);
    for (const auto* campo : campos)
        linhas[0].push_back(campo->Nome());
    ds.ForEach([&](fw::TnClientDataSet&) {
        auto& linha = linhas.emplace_back();
        for (const auto* campo : campos)
            linha.push_back(campo->Text());
    });
    std::vector<std::size_t> larguras(campos.size(), 0);
    // Measured as UTF-8 text and not with size(), since accented letters take two bytes: "ção" has
    // 3 letters but 5 bytes, and counting bytes would push the columns out of line.
    for (const auto& linha : linhas)
        for (std::size_t i = 0; i < linha.size(); ++i)
            larguras[i] = std::max(larguras[i], fw::ComprimentoUTF8(linha[i]));
    for (const auto& linha : linhas) {
        std::string texto;
        for (std::size_t i = 0; i < linha.size(); ++i)
            texto += (i == 0 ? "" : "  ") + fw::PreencherDireita(linha[i], larguras[i]);
        // Removes the padding after the last value. For a row of blanks find_last_not_of gives
        // npos, npos + 1 wraps to 0, and the whole text is erased, leaving an empty line.
        texto.erase(texto.find_last_not_of(' ') + 1);
        saida << texto << "\n";
    }
}

void MostrarDataSet(fw::TnClientDataSet& ds, bool csv, std::ostream& saida) {
    if (csv)
        EscreverCSV(ds, saida);
    else
        EscreverTabela(ds, saida);
}

// ---- run ----

void AplicarParametros(fw::TnDMPowerParam& processo, const std::vector<std::string>& parametros) {
    // The pairs are all split before any is applied, so one malformed text stops the command with
    // the process untouched. A list, not a map, keeps the order given and any repeated alias.
    std::vector<std::pair<std::string, std::string>> valores;
    for (const auto& texto : parametros) {
        auto [alias, valor] = SepararNomeValor(texto);
        valores.emplace_back(std::move(alias), std::move(valor));
    }
    processo.AplicarTextos(valores);
}

void EscreverTexto(const std::string& texto, std::ostream& saida) {
    saida << texto;
    // Closes an unfinished last line, so that a table written next starts on its own line; an
    // empty text writes nothing at all.
    if (!texto.empty() && texto.back() != '\n') saida << "\n";
}

// ---- screen ----

fw::FiltroTela MontarFiltro(fw::Sessao& sessao, fw::TnDMClientDataSet& tela,
                            const std::vector<std::string>& pares) {
    fw::FiltroTela filtro;
    for (const auto& texto : pares) {
        // The conditions are equalities on fields of the screen, and their values travel in
        // filtro.valores beside the text. With no pairs the filter stays as created, which is how
        // a list without --where works.
        const auto [nome, valor] = SepararNomeValor(texto);
        fw::AdicionarCondicao(sessao, tela, filtro, fw::CampoDaTela(tela, nome), fw::OperadorFiltro::Igual,
                              fw::Variant(valor));
    }
    return filtro;
}

// The dataset must already be inserting or editing, so callers place this between Append or Edit
// and Post. Pairs are set in the order given; a field named twice ends with the last value.
void PreencherCampos(fw::TnDMClientDataSet& tela, const std::vector<std::string>& pares) {
    for (const auto& texto : pares) {
        const auto [nome, valor] = SepararNomeValor(texto);
        fw::CampoDaTela(tela, nome).SetText(valor);
    }
}

// Opens on the row the values point at: exactly one.
void LocalizarLinha(fw::Sessao& sessao, fw::TnDMClientDataSet& tela, const std::vector<std::string>& chave) {
    // An empty list would give a filter without conditions, and an update or deletion must not
    // rest on that.
    if (chave.empty()) throw EUsoComando("Informe os campos que localizam o registro (CAMPO=VALOR)");
    const auto filtro = MontarFiltro(sessao, tela, chave);
    tela.FetchRegistros(filtro.texto, {}, filtro.valores);
    // Tried when the ordinary search found nothing, and before the plain "no record" answer is
    // given.
    if (tela.CDS().IsEmpty()) tela.ProcurarEmpresaOculta(filtro.texto, filtro.valores);
    const auto quantidade = tela.CDS().RecordCount();
    if (quantidade == 0) throw EUsoComando("Nenhum registro encontrado");
    // Two matches are refused instead of taking the first, so a change cannot hit a row the user
    // did not single out.
    if (quantidade > 1)
        throw EUsoComando(
            fmt::format("{} registros encontrados: informe valores que localizem um só", quantidade));
    tela.CDS().First();
}

std::string TextoChave(fw::TnDMClientDataSet& tela) {
    std::string texto;
    // A key of several fields is joined with blanks, in the form the commands accept back: fields
    // A and B with values 1 and 2 give "A=1 B=2".
    for (const auto& nome : fw::SepararCampos(tela.ChavePrimaria()))
        texto += (texto.empty() ? "" : " ") + nome + "=" + tela.CDS().FieldByName(nome).Text();
    return texto;
}

// The key is read before saving (and before deleting): the refresh after it may leave the row out.
int SalvarInformando(fw::TnDMClientDataSet& tela, const std::string& feito, const std::string& chave,
                     std::ostream& saida) {
    tela.Salvar();
    saida << feito << ": " << chave << "\n";
    return 0;
}

// Changes follow one pattern: position the dataset, edit it, then save through the screen. Post
// and Delete act on the dataset; SalvarInformando calls Salvar and reports after it has succeeded,
// so a refused save prints no confirmation.
int OperarTela(fw::Sessao& sessao, fw::TnDMClientDataSet& tela, const OpcoesTela& opcoes,
               std::ostream& saida) {
    auto& cds = tela.CDS();
    switch (opcoes.operacao) {
    case OperacaoTela::Listar: {
        const auto filtro = MontarFiltro(sessao, tela, opcoes.onde);
        tela.FetchRegistros(filtro.texto, {}, filtro.valores);
        MostrarDataSet(cds, opcoes.csv, saida);
        return 0;
    }
    case OperacaoTela::Inserir:
        // Opened empty: the new row needs the fields, not the table's rows.
        tela.FetchRegistros("1 = 0");
        cds.Append();
        PreencherCampos(tela, opcoes.valores);
        cds.Post();
        return SalvarInformando(tela, "Incluído", TextoChave(tela), saida);
    case OperacaoTela::Alterar:
        // Checked before the search, so a command with nothing to change does not query the
        // database.
        if (opcoes.novos.empty()) throw EUsoComando("Informe os campos a alterar com --set CAMPO=VALOR");
        LocalizarLinha(sessao, tela, opcoes.valores);
        cds.Edit();
        PreencherCampos(tela, opcoes.novos);
        cds.Post();
        return SalvarInformando(tela, "Alterado", TextoChave(tela), saida);
    case OperacaoTela::Excluir: {
        LocalizarLinha(sessao, tela, opcoes.valores);
        // Taken while the row is still current; after Delete the dataset no longer stands on it.
        const auto chave = TextoChave(tela);
        cds.Delete();
        return SalvarInformando(tela, "Excluído", chave, saida);
    }
    }
    // Reached by an operation value that no case handles.
    return 0;
}

} // namespace

// ---- Session ----

void AplicarOpcoesSessao(fw::Sessao& sessao, const OpcoesSessao& opcoes) {
    // The user is loaded first because the access check below depends on it. An unknown user is
    // turned into a usage error, which gives it the exit code of a wrong parameter.
    if (!opcoes.usuario.empty()) {
        try {
            fw::CarregarUsuario(sessao, opcoes.usuario);
        } catch (const fw::EUsuarioNaoEncontrado& e) {
            throw EUsoComando(e.what());
        }
    }
    auto& selecao = sessao.Selecao();
    // Tested before the company enters the selection. Without a user there is nobody to test, and
    // the company is accepted as given.
    if (opcoes.empresa && !opcoes.usuario.empty() && !fw::EmpresaPermitida(sessao, *opcoes.empresa))
        throw EUsoComando(
            fmt::format("O usuário {} não tem acesso à empresa {}", opcoes.usuario, *opcoes.empresa));
    if (opcoes.empresa)
        selecao.SetParam("CodigoEmpresa", fw::Variant(static_cast<long long>(*opcoes.empresa)));
    if (opcoes.estab) selecao.SetParam("CodigoEstab", fw::Variant(static_cast<long long>(*opcoes.estab)));
    if (!opcoes.periodo.empty()) AplicarPeriodo(selecao, opcoes.periodo);
    // Left to the end because activation copies both codes out of the selection, so the
    // establishment has to be there already.
    if (opcoes.empresa) AtivarEmpresaDaSelecao(sessao);
}

// Brings the session's globals in line with the selection and then refreshes the accounting
// configuration. A missing code is written as "0": company 5 without an establishment gives "5"
// and "0". The web menu calls this on its reads too, so it must bear being repeated.
void AtivarEmpresaDaSelecao(fw::Sessao& sessao) {
    auto& globais = sessao.GetGlobais();
    const auto empresa = sessao.Selecao().GetParam("CodigoEmpresa");
    const auto estab = sessao.Selecao().GetParam("CodigoEstab");
    globais.Gravar("gCodigoEmpresaAtiva", empresa.IsNull() ? "0" : std::to_string(empresa.AsInt64()));
    globais.Gravar("gCodigoEstabAtiva", estab.IsNull() ? "0" : std::to_string(estab.AsInt64()));
    fw::AtualizarConfiguracaoCtb(sessao);
}

// ---- Dialogs ----

DialogosLinhaComando::DialogosLinhaComando(std::map<std::string, std::string> porId, std::deque<int> emOrdem,
                                           bool sim)
    : DialogosLote(std::move(porId)), emOrdem_(std::move(emOrdem)), sim_(sim) {}

// Looks for an answer in a fixed order: by the question's id, then the next positional answer,
// then the default button if --yes was given. With none of these the original exception goes on
// and ends the command. A question answered by id uses up no positional answer.
int DialogosLinhaComando::Perguntar(const fw::Pergunta& pergunta) {
    try {
        return DialogosLote::Perguntar(pergunta);
    } catch (const fw::EPerguntaSemResposta&) {
        if (!emOrdem_.empty()) {
            const int botao = emOrdem_.front();
            // With 3 buttons the valid indexes are 0 to 2, so 3 is refused. The test stands before
            // the pop and the return, so a bad index never reaches the caller as a choice.
            if (botao < 0 || static_cast<std::size_t>(botao) >= pergunta.botoes.size())
                throw fw::EPerguntaSemResposta(fmt::format("{} (a resposta {} não é um dos botões)",
                                                           fw::MensagemSemResposta(pergunta), botao));
            emOrdem_.pop_front();
            return botao;
        }
        if (sim_) return pergunta.padrao;
        throw;
    }
}

// Sorts the answers into the two kinds Perguntar uses: "1" joins the queue, "ID=1" goes under its
// id. The queue keeps the command line's order; for a repeated id the last value stays.
std::unique_ptr<fw::IDialogos> CriarDialogos(const OpcoesPerguntas& opcoes) {
    std::map<std::string, std::string> porId;
    std::deque<int> emOrdem;
    for (const auto& resposta : opcoes.respostas) {
        if (const auto botao = LerIndiceBotao(resposta)) {
            emOrdem.push_back(*botao);
            continue;
        }
        auto [id, valor] = SepararNomeValor(resposta);
        porId[id] = valor;
    }
    return std::make_unique<DialogosLinhaComando>(std::move(porId), std::move(emOrdem), opcoes.sim);
}

// Must run before the process or screen is made, so that questions and progress raised from its
// creation on find the batch versions. The factory keeps a reference to erros, which therefore has
// to outlive its use by the session.
void PrepararSessaoLote(fw::Sessao& sessao, const OpcoesPerguntas& perguntas, std::ostream& erros) {
    sessao.SetModo(fw::ModoExecucao::Lote);
    sessao.SetDialogos(CriarDialogos(perguntas));
    sessao.SetFabricaProgresso([&erros] { return std::make_unique<fw::ProgressoLinhas>(erros); });
}

// ---- CSV ----

// Through the dataset's text dump, so that a file and the screen get the same text; part by part, never the
// whole text at once.
void EscreverCSV(fw::TnClientDataSet& ds, std::ostream& saida) {
    fw::EscreverTXT(
        ds,
        [&](std::string_view parte) {
            // The part is a view and need not end in a zero byte, so its length is passed along.
            saida.write(parte.data(), static_cast<std::streamsize>(parte.size()));
        },
        ',');
}

// ---- Commands ----

namespace {

// A user process file named instead of a class: one of the process folders' own, else a usage error.
fw::PtrDM ProcessoDoArquivo(fw::Sessao& sessao, const std::string& nome) {
    std::filesystem::path arquivo;
    try {
        // A failed lookup becomes a usage error. The opening below stands outside the try, so
        // trouble inside a file that was found keeps its own error type.
        arquivo = ArquivoProcessoNasPastas(LerPastasProcessos(), nome);
    } catch (const fw::ENError& e) {
        throw EUsoComando(e.what());
    }
    return AbrirProcessoDoArquivo(sessao, arquivo.string());
}

// A result by name as the browser finds it: one the process published while running ("Cds1", a company's
// rows), else a declared one. A company the user may not see is refused.
fw::TnClientDataSet& ResultadoRun(fw::Sessao& sessao, const fw::TnDMPowerParam& processo,
                                  const std::string& nome) {
    // Published results come before declared ones of the same name. The company check stands
    // before the return, so no row of a refused company is handed out.
    if (const auto* publicado = fw::AcharResultadoPublicado(processo, nome)) {
        if (publicado->empresa) sessao.ExigirEmpresa(*publicado->empresa);
        return *publicado->dados;
    }
    auto& declarado = processo.Componente<fw::TnClientDataSet>(nome);
    if (!declarado.IsEmpty()) return declarado;
    // A declared result that could not hold this run's rows (a two-column balance sheet) is no empty answer:
    // the rows are in the results published beside it.
    std::string outros;
    for (const auto& r : fw::ResultadosPublicadosDo(processo))
        if (r.dados && !r.dados->IsEmpty())
            outros += (outros.empty() ? "" : ", ") + r.id + " (" + r.caption + ")";
    // When other results hold rows, their names go into the error, such as "Cds1 (Balanço)". When
    // nothing holds rows, the empty declared result is a true answer and is returned below.
    if (!outros.empty())
        throw fw::ENError(fmt::format(
            "O resultado {} não recebeu as linhas desta execução; use --result com um destes: {}.", nome,
            outros));
    return declarado;
}

// A run asked for no result whose rows would otherwise go unseen: the results that hold rows, by the name
// --result takes. The declared ones first, then those published while running.
std::string DicaResultadosRun(const fw::TnDMPowerParam& processo) {
    std::string nomes;
    const auto juntar = [&](const std::string& nome, const std::string& caption, int linhas) {
        // A published result reads "Cds1 (Balanço, 12 linha(s))"; a declared one has no caption
        // and reads "Cds1 (12 linha(s))". Empty results are left out, and with none left the hint
        // itself is empty.
        nomes += fmt::format("{}{} ({}{} linha(s))", nomes.empty() ? "" : ", ", nome,
                             caption.empty() ? "" : caption + ", ", linhas);
    };
    for (const auto& ds : processo.Resultados())
        if (ds && !ds->IsEmpty()) juntar(ds->Nome(), {}, ds->RecordCount());
    for (const auto& r : fw::ResultadosPublicadosDo(processo))
        if (r.dados && !r.dados->IsEmpty()) juntar(r.id, r.caption, r.dados->RecordCount());
    if (nomes.empty()) return {};
    return fmt::format("Resultados desta execução: {}. Use --result NOME para ver as linhas.", nomes);
}

void GravarDocumentoRun(const fw::TnDMPowerParam& processo, const std::string& arquivo,
                        fw::reports::FormatoDocumento formato) {
    const auto* documentos = fw::reports::DocumentosDoProcesso(processo);
    // Both a missing list and an empty one count as no document, so no file is written for them.
    if (documentos == nullptr || documentos->empty())
        throw fw::ENError(fmt::format("O processo {} não gerou documento", processo.NomeClasse()));
    fw::GravarConteudoEmArquivo(arquivo, fw::reports::RenderizarDocumentos(*documentos, formato));
}

} // namespace

// Runs in a fixed order: check the document name, make the process, apply the parameters, execute,
// print the messages, then show the result and write the document. An exception at one step skips
// the later ones, so a result that cannot be shown also leaves the document unwritten.
int ExecutarRun(fw::Sessao& sessao, const OpcoesRun& opcoes, std::ostream& saida, std::ostream& erros) {
    return ComTratamento(erros, [&] {
        const fw::EscopoSessao escopo(sessao);
        PrepararSessaoLote(sessao, opcoes.perguntas, erros);
        // A wrong file name is refused before anything runs.
        std::optional<fw::reports::FormatoDocumento> formatoDocumento;
        if (!opcoes.documento.empty()) formatoDocumento = fw::reports::FormatoDoArquivo(opcoes.documento);
        // Declared outside the if because the reference processo may point into it and is used to
        // the end of the command.
        fw::PtrDM doArquivo;
        if (EhNomeArquivoProcesso(opcoes.classe)) doArquivo = ProcessoDoArquivo(sessao, opcoes.classe);
        // The reference form of dynamic_cast throws when the file yields another kind of object,
        // and ComTratamento reports that as a general error.
        auto& processo =
            doArquivo ? dynamic_cast<fw::TnDMPowerParam&>(*doArquivo)
                      : sessao.Servico<fw::Instancias>().CriarDMComo<fw::TnDMPowerParam>(opcoes.classe);
        AplicarParametros(processo, opcoes.parametros);
        std::exception_ptr falha;
        // A process may fail after it has logged messages, so the failure is held back until they
        // are printed and then thrown again. A parameter error goes straight on, without the
        // messages.
        try {
            processo.Executar();
        } catch (const fw::EnParam&) {
            throw;
        } catch (...) {
            falha = std::current_exception();
        }
        EscreverTexto(processo.ControleMensagem().ParaTexto(), saida);
        if (falha) std::rethrow_exception(falha);
        if (!opcoes.resultado.empty()) {
            auto& ds = ResultadoRun(sessao, processo, opcoes.resultado);
            // The file takes the place of the table, so with --csv the rows do not appear on the
            // output.
            if (opcoes.csv.empty())
                EscreverTabela(ds, saida);
            else
                fw::GravarTXT(ds, opcoes.csv, ',');
        } else if (!formatoDocumento) {
            // Given when neither a result nor a document was asked for. It goes to the error
            // stream, so the output holds the messages alone.
            if (const auto dica = DicaResultadosRun(processo); !dica.empty()) erros << dica << '\n';
        }
        if (formatoDocumento) GravarDocumentoRun(processo, opcoes.documento, *formatoDocumento);
        // A process can finish without an exception and still have logged errors; the exit code
        // reports them although the results were written.
        return processo.ControleMensagem().TemErro() ? kSaidaErro : 0;
    });
}

// Creates the screen through the session's instances and leaves the work to OperarTela. Asking for
// it as TnDMClientDataSet ties the command to record screens, as run is tied to processes.
int ExecutarTela(fw::Sessao& sessao, const OpcoesTela& opcoes, std::ostream& saida, std::ostream& erros) {
    return ComTratamento(erros, [&] {
        const fw::EscopoSessao escopo(sessao);
        PrepararSessaoLote(sessao, opcoes.perguntas, erros);
        auto& tela = sessao.Servico<fw::Instancias>().CriarDMComo<fw::TnDMClientDataSet>(opcoes.classe);
        return OperarTela(sessao, tela, opcoes, saida);
    });
}

namespace {

void AdicionarPerguntas(CLI::App& cmd, OpcoesPerguntas& perguntas) {
    cmd.add_option("--answer", perguntas.respostas,
                   "Resposta a uma pergunta: ID=N (pelo id; N o índice ou o texto do botão) ou N (na ordem "
                   "em que forem feitas)");
    cmd.add_flag("--yes", perguntas.sim, "Responde às demais perguntas com o botão padrão");
}

void AdicionarOperacaoTela(CLI::App& tela, OpcoesTela& opcoes, const std::string& nome, OperacaoTela operacao,
                           const std::string& descricao, const std::string& descricaoValores) {
    auto* cmd = tela.add_subcommand(nome, descricao);
    // Notes which subcommand was used; OperarTela later switches on this value. The capture is a
    // reference, so the options must still exist when the parser runs the callback.
    cmd->callback([&opcoes, operacao] { opcoes.operacao = operacao; });
    // Listing changes nothing, so it takes conditions in place of required values and leaves
    // before the options for answering questions are added.
    if (operacao == OperacaoTela::Listar) {
        cmd->add_option("--where", opcoes.onde, "Condição CAMPO=VALOR (repetível; todas valem)");
        cmd->add_flag("--csv", opcoes.csv, "Mostra as linhas como CSV");
        return;
    }
    cmd->add_option("valores", opcoes.valores, descricaoValores)->required();
    if (operacao == OperacaoTela::Alterar)
        cmd->add_option("--set", opcoes.novos, "Novo valor CAMPO=VALOR (repetível)")->required();
    AdicionarPerguntas(*cmd, opcoes.perguntas);
}

} // namespace

// Binds the options to fields of comandos, which must therefore stay at the same address until
// parsing is over. The session options belong to the program itself and so come before the
// subcommand's name.
void AdicionarComandosExecucao(CLI::App& app, ComandosExecucao& comandos) {
    app.add_option("--user", comandos.sessao.usuario, "Usuário da sessão (o nome em USUARIO)");
    app.add_option("--empresa", comandos.sessao.empresa, "Empresa selecionada (CodigoEmpresa)");
    app.add_option("--estab", comandos.sessao.estab, "Estabelecimento selecionado (CodigoEstab)");
    app.add_option("--periodo", comandos.sessao.periodo, "Período selecionado, DD/MM/AAAA:DD/MM/AAAA");

    auto& run = comandos.run;
    comandos.cmdRun = app.add_subcommand(
        "run", "Executa um processo pelo nome da classe, ou um arquivo de processo do usuário (.ndl, .nll)");
    comandos.cmdRun
        ->add_option(
            "classe", run.classe,
            "Classe do processo, ou o arquivo de processo (o nome, na pasta dos processos do usuário)")
        ->required();
    comandos.cmdRun->add_option("-p,--param", run.parametros, "Parâmetro alias=valor (repetível)");
    AdicionarPerguntas(*comandos.cmdRun, run.perguntas);
    comandos.cmdRun->add_option(
        "--result", run.resultado,
        "Dataset de resultado a mostrar (nome do componente ou de um resultado publicado, "
        "como Cds1)");
    // Looks --result up by name, so that option has to be added first. The dependency makes the
    // parser refuse --csv alone, which would have no rows to write.
    comandos.cmdRun->add_option("--csv", run.csv, "Grava o dataset de --result neste arquivo CSV")
        ->needs(comandos.cmdRun->get_option("--result"));
    comandos.cmdRun->add_option("--documento", run.documento,
                                "Grava o documento da demonstração neste arquivo (.pdf ou .xlsx)");

    auto& tela = comandos.tela;
    comandos.cmdTela = app.add_subcommand("screen", "Consulta e altera os registros de uma tela de cadastro");
    comandos.cmdTela->add_option("classe", tela.classe, "Classe da tela")->required();
    // Exactly one operation has to be named, so the default value in the options is not relied on.
    comandos.cmdTela->require_subcommand(1);
    AdicionarOperacaoTela(*comandos.cmdTela, tela, "list", OperacaoTela::Listar, "Lista os registros", "");
    AdicionarOperacaoTela(*comandos.cmdTela, tela, "insert", OperacaoTela::Inserir, "Inclui um registro",
                          "Valores CAMPO=VALOR");
    AdicionarOperacaoTela(*comandos.cmdTela, tela, "update", OperacaoTela::Alterar,
                          "Altera o registro localizado pelos valores",
                          "Valores CAMPO=VALOR que localizam o registro");
    AdicionarOperacaoTela(*comandos.cmdTela, tela, "delete", OperacaoTela::Excluir,
                          "Exclui o registro localizado pelos valores",
                          "Valores CAMPO=VALOR que localizam o registro");
}

std::optional<int> RodarComandosExecucao(const ComandosExecucao& comandos, const std::string& url,
                                         std::ostream& saida, std::ostream& erros) {
    const bool run = comandos.cmdRun && comandos.cmdRun->parsed();
    const bool tela = comandos.cmdTela && comandos.cmdTela->parsed();
    // No value means that neither command was given, which lets the caller try its others; a 0
    // would read as success. The database is not opened in that case.
    if (!run && !tela) return std::nullopt;
    fw::Sessao sessao(AbrirConexao(url), fw::ModoExecucao::Lote);
    // Wrapped separately so that a bad user, company or period ends with its exit code before a
    // process or screen is created.
    const int rc = ComTratamento(erros, [&] {
        AplicarOpcoesSessao(sessao, comandos.sessao);
        return 0;
    });
    if (rc != 0) return rc;
    return run ? ExecutarRun(sessao, comandos.run, saida, erros)
               : ExecutarTela(sessao, comandos.tela, saida, erros);
}

} // namespace vorn
