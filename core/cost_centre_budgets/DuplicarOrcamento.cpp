/*
 * Runs one parameter panel that copies or deletes budget rows in the accounting or the managerial
 * table, as gerencial_ selects. ValidarDado turns the panel's texts into members that
 * ExecutarProcesso and its helpers read, so validation has to come first. After the user confirms,
 * control goes to Duplicar or Excluir, and both choose their origin rows through FiltroOrigem, so
 * the same filters select the same rows in either kind of run. Each opens its own transaction and
 * reports the outcome through Msg or an exception.
 */
#include "core/cost_centre_budgets/DuplicarOrcamento.h"

#include "core/cost_centre_budgets/FiltroOrcamento.h"
#include "core/cost_centre_budgets/MensagensOrcamento.h"
#include "framework/base/Texto.h"
#include "framework/db/Comando.h"
#include "framework/db/ErroBanco.h"
#include "framework/db/ErroParaUsuario.h"
#include "framework/db/RowSet.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <set>
#include <tuple>

namespace vorn {
namespace {

using fw::Decimal;
using fw::Variant;

constexpr int kDuplicarOrcamento = 0;

std::string TextoDuplicarOrcamento(const fw::TnpqParamItem& item) {
    return fw::Trim(item.GetAsString());
}

} // namespace

// The aliases are the keys the class later passes to Param, so renaming one here means changing
// its reads as well. The cost-centre item exists in the managerial panel alone, which is why
// FiltroOrigem asks for it only behind gerencial_.
fw::DeclaracaoProcesso DeclaracaoDuplicarOrcamento(bool gerencial) {
    const std::string tipo = gerencial ? "Gerencial" : "Contábil";
    fw::DeclaracaoProcesso d{
        .caption = "Duplicar ou Excluir Orçamento " + tipo,
        .itens = {{.alias = "pCodigoEmpresa", .visivel = false},
                  {.alias = "pOpcao",
                   .caption = "Tipo Processamento",
                   .hint = "Selecione o tipo de processamento",
                   .tipo = fw::TipoItemParam::Combo,
                   .padrao = "0",
                   .requerido = true,
                   .listaValores = "Duplicar Orçamento=0;Excluir Orçamento=1"},
                  {.alias = "pCodigoEstab",
                   .caption = "Filial de Origem",
                   .tipo = fw::TipoItemParam::Inteiro,
                   .dicionario = "CODIGOESTAB",
                   .requerido = true},
                  {.alias = "pDataOrigem",
                   .caption = "Data Orçamento de Origem",
                   .hint = "Informe a data do orçamento que deseja duplicar/excluir",
                   .dicionario = "DICDATAMESANO",
                   .requerido = true},
                  {.alias = "pTipoOrcamento",
                   .caption = "Tipo do Orçamento de Origem",
                   .hint = "Informe o tipo de orçamento para filtro da origem",
                   .tipo = fw::TipoItemParam::Inclusao,
                   .dicionario = "CODIGOTIPOORCAM"},
                  {.alias = "pCodigoMoeda",
                   .caption = "Moeda de Origem",
                   .hint = "Informe o código da moeda para filtro da origem",
                   .tipo = fw::TipoItemParam::Inclusao,
                   .dicionario = "CODIGOMOEDA"},
                  {.alias = "pContaCtb",
                   .caption = "Conta Contábil de Origem",
                   .hint = "Informe a conta contábil para filtro da origem",
                   .tipo = fw::TipoItemParam::Inclusao,
                   .dicionario = "CONTACTB"}},
        .verificaSelecao = "CodigoEmpresa",
        .menus = {{.categoria = "10 Cadastros\\150 Orçamento",
                   .caption = "Duplicar ou Excluir Orçamento " + tipo,
                   .ordem = gerencial ? 60 : 50,
                   .separador = !gerencial}},
    };
    if (gerencial)
        d.itens.push_back({.alias = "pCodigoCentroCusto",
                           .caption = "Centro Custo de Origem",
                           .hint = "Informe o centro custo para filtro da origem",
                           .tipo = fw::TipoItemParam::Inclusao,
                           .dicionario = "CODIGOCENTROCUSTO"});
    // Declared as required to suit the default option, copying; AtualizarOpcao lifts the
    // requirement and disables the field when deletion is chosen.
    d.itens.push_back({.alias = "pCodEstabDest",
                       .caption = "Filial para Destino",
                       .hint = "Informe o código da filial para destino do orçamento duplicado",
                       .tipo = fw::TipoItemParam::Inclusao,
                       .dicionario = "CODIGOESTAB",
                       .requerido = true});
    d.itens.push_back({.alias = "pDataDestino",
                       .caption = "Data Orçamento para Destino",
                       .hint = "Informe a data para destino do orçamento duplicado",
                       .dicionario = "DICDATAMESANO",
                       .requerido = true});
    // Optional, since an empty index copies the values unchanged. It is entered as text, so
    // ValidarDado parses it and checks its range.
    d.itens.push_back({.alias = "pIndiceAjuste",
                       .caption = "Reajuste do Valor Orçamento para Destino",
                       .hint = "Informe um índice de reajuste para o valor do orçamento entre 0,01 e 1,99",
                       .tipo = fw::TipoItemParam::Texto});
    return d;
}

TVornDPDuplicarOrcamentoBase::TVornDPDuplicarOrcamentoBase(fw::Sessao& sessao,
                                                           const fw::DeclaracaoProcesso& declaracao,
                                                           bool gerencial)
    : TnDMPowerParam(sessao, declaracao), gerencial_(gerencial) {
    // Choosing the kind of run enables or disables what only a copy needs, as the user picks it.
    npqPowerParam().SetOnParamChange([this](fw::TnpqParamItem& item) {
        // The handler receives whichever item changed, so changes to other items are filtered out
        // here.
        if (fw::MesmoTexto(item.Alias(), "pOpcao")) AtualizarOpcao();
    });
}

// Sets the destination fields to suit the option the panel opens with, before the user has changed
// anything.
void TVornDPDuplicarOrcamentoBase::DepoisConfigurar() {
    TnDMPowerParam::DepoisConfigurar();
    AtualizarOpcao();
}

// Duplicating needs the destination; deleting takes none.
void TVornDPDuplicarOrcamentoBase::AtualizarOpcao() {
    const bool duplicar = TextoDuplicarOrcamento(Param("pOpcao")) == "0";
    for (const char* alias : {"pCodEstabDest", "pDataDestino"}) {
        Param(alias).SetRequerido(duplicar);
        Param(alias).SetHabilitado(duplicar);
    }
    // The index has no required flag to switch, because an empty one is valid even for a copy.
    Param("pIndiceAjuste").SetHabilitado(duplicar);
}

void TVornDPDuplicarOrcamentoBase::ValidarDado() {
    // The flags are refreshed before the inherited validation so that it works with those of the
    // current option; otherwise a deletion could still be held to the destination fields.
    AtualizarOpcao();
    TnDMPowerParam::ValidarDado();
    opcao_ = TextoDuplicarOrcamento(Param("pOpcao")) == "1" ? 1 : kDuplicarOrcamento;
    const auto texto = TextoDuplicarOrcamento(Param("pIndiceAjuste"));
    indice_ = texto.empty() ? Decimal(1) : Decimal::TryParseAny(texto).value_or(Decimal(1));
    // Both limits are excluded: 0.01 and 1.99 pass, while 0 and 2 are refused.
    if (indice_ >= Decimal(2) || indice_ <= Decimal(0))
        throw fw::EnParam("pIndiceAjuste", std::string(msg::VornSIndiceReajusteInvalido));
    // The company comes from the session's active one, not from the hidden pCodigoEmpresa item,
    // which is only compared with it below.
    empresa_ = static_cast<int>(GetSessao().GetGlobais().LerInteiro("gCodigoEmpresaAtiva", -1));
    GetSessao().ExigirEmpresa(empresa_);
    // The run works on the selected company; a company given apart from it is refused, never ignored.
    if (const auto dada = TextoDuplicarOrcamento(Param("pCodigoEmpresa"));
        !dada.empty() && dada != std::to_string(empresa_))
        throw fw::EnParam("pCodigoEmpresa",
                          fmt::format("Os orçamentos são duplicados e excluídos na empresa selecionada ({}); "
                                      "selecione a empresa {} para trabalhar nela.",
                                      empresa_, dada));
    estabOrigem_ = Param("pCodigoEstab").GetAsInteger();
    // A date that cannot be read becomes a null date, so missing and malformed input end in the
    // same refusal.
    dataOrigem_ = Param("pDataOrigem").TentarData().value_or(fw::Data());
    if (dataOrigem_.IsNull()) throw fw::EnParam("pDataOrigem", "Data Orçamento de Origem inválida.");
    // A null destination date is refused only for a copy; a deletion never uses it.
    dataDestino_ = Param("pDataDestino").TentarData().value_or(fw::Data());
    if (opcao_ == kDuplicarOrcamento && dataDestino_.IsNull())
        throw fw::EnParam("pDataDestino", "Data Orçamento para Destino inválida.");
}

// Builds the optional origin conditions and adds their values to the caller's list. The caller
// must already have put in the values of the parameters that come earlier in its statement, and
// the returned text has to follow those parameters, so that values and placeholders stay in the
// same order.
std::string TVornDPDuplicarOrcamentoBase::FiltroOrigem(std::vector<Variant>& valores) {
    auto filtro = FiltroSelecaoOrcamento("CODIGOTIPOORCAM", Param("pTipoOrcamento").GetAsString(),
                                         "pTipoOrcamento", valores);
    filtro +=
        FiltroSelecaoOrcamento("CODIGOMOEDA", Param("pCodigoMoeda").GetAsString(), "pCodigoMoeda", valores);
    filtro += FiltroSelecaoOrcamento("CONTACTB", Param("pContaCtb").GetAsString(), "pContaCtb", valores);
    if (gerencial_)
        filtro += FiltroSelecaoOrcamento("CODIGOCENTROCUSTO", Param("pCodigoCentroCusto").GetAsString(),
                                         "pCodigoCentroCusto", valores);
    return filtro;
}

void TVornDPDuplicarOrcamentoBase::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    const auto pergunta = fmt::format(fmt::runtime(msg::VornSDuplicarExcluirOrcamConfirma),
                                      opcao_ == kDuplicarOrcamento ? "Duplicar" : "Excluir",
                                      gerencial_ ? "Gerencial" : "Contábil");
    // The answer is the index of the button, so 0 is "Sim"; any other result ends the run before
    // the database is touched.
    if (fw::nMessageDlg(pergunta, fw::TipoDialogo::Confirmacao, {"Sim", "Não"}, "DuplicarExcluirOrcamento") !=
        0)
        return;
    try {
        if (opcao_ == kDuplicarOrcamento)
            Duplicar();
        else
            Excluir();
    } catch (const fw::EBancoDados& e) {
        // The run's transaction is already undone; the user reads the refusal, the log the driver's words.
        throw fw::ENError(fw::TextoErroParaUsuario(e));
    }
}

void TVornDPDuplicarOrcamentoBase::Excluir() {
    // These three values follow the order of the placeholders in the statement below, and
    // FiltroOrigem appends its own after them.
    std::vector<Variant> valores{Variant(empresa_), Variant(estabOrigem_), Variant(dataOrigem_)};
    const auto filtro = FiltroOrigem(valores);
    // Table and column names cannot be bound as parameters, so they are formatted in from fixed
    // literals, while the company, establishment and date are bound.
    const auto sql = fmt::format(
        "delete from {} where CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab and {} = "
        ":pDataOrigem{}",
        gerencial_ ? "ORCAMENTOGER" : "ORCAMENTOCTB", gerencial_ ? "DATAORCAMGER" : "DATAORCAM", filtro);
    auto& con = GetSessao().GetConexao();
    std::int64_t excluidas = 0;
    {
        // The inner block ends the transaction before any message is shown. If the delete throws,
        // Confirmar is not reached and nothing is kept.
        fw::Transacao transacao(con);
        excluidas = fw::ExecutarSQLDireto(con, sql, valores);
        transacao.Confirmar();
    }
    // A deletion that found nothing is no completed operation.
    if (excluidas == 0) {
        Msg(fw::TipoMensagem::Aviso,
            "Nenhum orçamento foi excluído: a origem não tem orçamento com os filtros informados.");
        return;
    }
    Msg(fw::TipoMensagem::Aviso, "Operação concluída!");
    Msg(fw::TipoMensagem::Sucesso, fmt::format("{} orçamento(s) excluído(s).", excluidas));
}

// Describes one collision by the key the copy would have had: the destination establishment and
// month with the origin row's currency, type and account, plus the centre for the managerial
// budget. The month is padded, so March 2024 reads 03/2024. The arguments must keep the order that
// the message patterns expect.
std::string TVornDPDuplicarOrcamentoBase::Recusa(int estab, const Linha& l) const {
    const auto mes = fmt::format("{:02}/{:04}", dataDestino_.Mes(), dataDestino_.Ano());
    if (gerencial_)
        return fmt::format(fmt::runtime(msg::VornSOrcamGerencialNaoDuplicado), estab, mes, l.moeda, l.tipo,
                           l.conta, l.centro);
    return fmt::format(fmt::runtime(msg::VornSOrcamContabilNaoDuplicado), estab, mes, l.moeda, l.tipo,
                       l.conta);
}

// Works in three passes: it reads the destinations, the origin rows and the rows already at the
// destination; then it checks every combination for collisions; only then does it insert. Any
// exception before Confirmar leaves the destination as it was.
void TVornDPDuplicarOrcamentoBase::Duplicar() {
    auto& con = GetSessao().GetConexao();
    const std::string tabela = gerencial_ ? "ORCAMENTOGER" : "ORCAMENTOCTB";
    const std::string data = gerencial_ ? "DATAORCAMGER" : "DATAORCAM";
    const std::string valor = gerencial_ ? "VALORORCAMGER" : "VALORORCAM";
    // The accounting table is read with a literal 0 in place of the cost centre. Both kinds of
    // budget then return the same columns, and one key shape serves the collision check for both.
    const std::string centro = gerencial_ ? "CODIGOCENTROCUSTO" : "0";

    // The chosen establishments are looked up in ESTAB within the company, so a code that does not
    // exist there yields no destination.
    std::vector<Variant> valoresEstab{Variant(empresa_)};
    const auto filtroEstab = FiltroSelecaoOrcamento("CODIGOESTAB", Param("pCodEstabDest").GetAsString(),
                                                    "pCodEstabDest", valoresEstab);
    const auto estabs =
        fw::ExecutarSQL(con,
                        "select CODIGOESTAB from ESTAB where CODIGOEMPRESA = :pCodigoEmpresa" + filtroEstab +
                            " order by CODIGOESTAB",
                        valoresEstab);

    // Opened before the origin is read, so that the reads, the collision check and the inserts
    // belong to one transaction.
    fw::Transacao transacao(con);
    std::vector<Variant> valoresOrigem{Variant(empresa_), Variant(estabOrigem_), Variant(dataOrigem_)};
    const auto filtro = FiltroOrigem(valoresOrigem);
    const auto origem = fw::ExecutarSQL(
        con,
        fmt::format(
            "select CODIGOTIPOORCAM, CODIGOMOEDA, CONTACTB, {}, {} from {} where CODIGOEMPRESA = "
            ":pCodigoEmpresa "
            "and CODIGOESTAB = :pCodigoEstab and {} = :pDataOrigem{} order by CODIGOTIPOORCAM, CODIGOMOEDA, "
            "CONTACTB{}",
            centro, valor, tabela, data, filtro, gerencial_ ? ", CODIGOCENTROCUSTO" : ""),
        valoresOrigem);
    // The rows are kept in memory because they are walked twice, once to look for collisions and
    // once to insert.
    std::vector<Linha> linhas;
    for (std::size_t i = 0; i < origem->RecordCount(); ++i)
        linhas.push_back({.tipo = origem->Valor(i, 0).AsInt(),
                          .moeda = origem->Valor(i, 1).AsInt(),
                          .conta = origem->Valor(i, 2).AsInt64(),
                          .centro = origem->Valor(i, 3).AsInt64(),
                          .valor = origem->Valor(i, 4).AsDecimal()});

    // The destination month's rows that a copy would meet, read in the same transaction.
    std::set<std::tuple<int, int, int, std::int64_t, std::int64_t>> existentes;
    {
        // This list has its own order: company, destination date, destination establishments, then
        // the origin filters, matching the statement below.
        std::vector<Variant> valores{Variant(empresa_), Variant(dataDestino_)};
        auto filtroDestino = FiltroSelecaoOrcamento("CODIGOESTAB", Param("pCodEstabDest").GetAsString(),
                                                    "pCodEstabDest", valores);
        // A copy keeps the type, currency, account and centre of its origin row, so only
        // destination rows that pass the same filters can collide with it.
        filtroDestino += FiltroOrigem(valores);
        const auto rs = fw::ExecutarSQL(con,
                                        fmt::format("select CODIGOESTAB, CODIGOTIPOORCAM, CODIGOMOEDA, "
                                                    "CONTACTB, {} from {} where CODIGOEMPRESA = "
                                                    ":pCodigoEmpresa and {} = :pDataDestino{}",
                                                    centro, tabela, data, filtroDestino),
                                        valores);
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            existentes.emplace(rs->Valor(i, 0).AsInt(), rs->Valor(i, 1).AsInt(), rs->Valor(i, 2).AsInt(),
                               rs->Valor(i, 3).AsInt64(), rs->Valor(i, 4).AsInt64());
    }
    int recusadas = 0;
    // Checks every origin row against every destination before stopping, so the user sees all
    // collisions at once instead of one per attempt.
    for (const auto& l : linhas)
        for (std::size_t e = 0; e < estabs->RecordCount(); ++e) {
            const int estab = estabs->Valor(e, 0).AsInt();
            if (existentes.contains({estab, l.tipo, l.moeda, l.conta, l.centro})) {
                Msg(fw::TipoMensagem::Aviso, Recusa(estab, l));
                ++recusadas;
            }
        }
    if (recusadas > 0)
        throw fw::ENError(
            fmt::format("Nenhum orçamento foi duplicado: {} já existe(m) no destino.", recusadas));
    // With no origin rows or no destinations the loops above have nothing to refuse, so these two
    // cases need their own checks; without them the run would report success with 0 copies.
    if (linhas.empty())
        throw fw::ENError(
            "Nenhum orçamento foi duplicado: a origem não tem orçamento com os filtros informados.");
    if (estabs->RecordCount() == 0)
        throw fw::ENError(
            "Nenhum orçamento foi duplicado: nenhuma filial de destino com os filtros informados.");

    // Prepared once and executed for each copy. The cost-centre column and its placeholder appear
    // together, between the account and the date, and only for the managerial table.
    auto inserir = con.Preparar(fmt::format(
        "insert into {} (CODIGOEMPRESA, CODIGOESTAB, CODIGOTIPOORCAM, CODIGOMOEDA, CONTACTB, {}{}, {}) "
        "values "
        "(:pCodigoEmpresa, :pCodigoEstab, :pTipo, :pMoeda, :pConta, {}:pData, :pValor)",
        tabela, gerencial_ ? "CODIGOCENTROCUSTO, " : "", data, valor, gerencial_ ? ":pCentro, " : ""));
    int copiadas = 0;
    // Each origin row goes to each destination, so 3 rows and 2 establishments make 6 inserts.
    for (const auto& l : linhas)
        for (std::size_t e = 0; e < estabs->RecordCount(); ++e) {
            // The values are bound by position and must follow the column order of the statement,
            // with the centre added only when its placeholder is there.
            std::vector<Variant> v{Variant(empresa_), estabs->Valor(e, 0), Variant(l.tipo), Variant(l.moeda),
                                   Variant(l.conta)};
            if (gerencial_) v.emplace_back(l.centro);
            v.emplace_back(dataDestino_);
            // Rounded row by row: 33.33 × 1.1 = 36.663 is stored as 36.66, so the copied total may
            // differ by cents from the adjusted origin total.
            v.emplace_back(fw::RoundValor(l.valor * indice_, 2));
            inserir->BindTodos(v);
            inserir->Executar();
            ++copiadas;
        }
    // Success is announced only after the commit, so a failing commit shows no completion message.
    transacao.Confirmar();
    Msg(fw::TipoMensagem::Aviso, "Operação concluída!");
    Msg(fw::TipoMensagem::Sucesso, fmt::format("{} orçamento(s) duplicado(s).", copiadas));
}

} // namespace vorn
