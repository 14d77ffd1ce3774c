/*
 * Converts the entries of each permitted company from their posted value into the functional
 * currency. For one company, the settings of the debit and credit accounts choose a rate type and
 * method, the currency's quotations give the rate, and the results collect in memory before
 * anything is written. They then go into a temporary table that feeds the update of the entries
 * and, where the company uses cost centres, selects the lines to convert at the same rates. So
 * entries must be written before lines are converted. Quotations and averages are cached for one
 * run and shared by its companies.
 */
#include "core/closing_groups/functional_currency/VornGerarMoedaFuncional_U.h"

#include "entries/journal/EscritorLctoCtb.h"
#include "entries/managerial_balances/ValorMoedaLctoGer.h"
#include "framework/accounting/TnUtilOpcaoMoedaFuncional.h"
#include "framework/db/Comando.h"
#include "framework/db/Conexao.h"
#include "framework/db/ErroParaUsuario.h"
#include "framework/db/Filtros.h"
#include "framework/db/InsercaoEmBlocos.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/messages/Progresso.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

namespace vorn {
namespace {

// One table serves all the companies of a run, so GravarLctos empties it before each load, and
// ConverterLinhas reads what that load left.
constexpr const char* kTmpLctoMoedaFuncional = "VORN_TMP_LCTOMOEDAFUNC";

// The first day of the window of a method (5 two months, 6 quarter, 7 four months, 8 half-year, 9 year).
fw::Data InicioJanelaMoedaFuncional(int meses, fw::Data data) {
    // Integer division finds the block of the year that holds the month. August with blocks of 3
    // gives (7 / 3) * 3 + 1 = 7, so the window starts on 1 July; with blocks of 4 it gives 5, 1
    // May; with 1 it stays at 8.
    const int mes = ((data.Mes() - 1) / meses) * meses + 1;
    return fw::Data(data.Ano(), mes, 1);
}

// Keeps a null quotation apart from a zero one, because Media leaves nulls out of its count.
std::optional<fw::Decimal> DecimalOuNadaMoedaFuncional(const fw::Variant& v) {
    if (v.IsNull()) return std::nullopt;
    return v.AsDecimal();
}

} // namespace

// The quotations must arrive in ascending date order, since DoDia does a binary search on them.
// The run's start and end are kept for methods 4 and 10, which ignore the entry's date.
TCotacoesMoedaFuncional::TCotacoesMoedaFuncional(std::vector<TCotacaoDia> cotacoes, fw::Data inicio,
                                                 fw::Data fim)
    : cotacoes_(std::move(cotacoes)), inicio_(inicio), fim_(fim) {}

// Type 2 reads the buy column and any other type the sell column; ConverterLctos drops type 1
// before it gets here.
std::optional<fw::Decimal> TCotacoesMoedaFuncional::Valor(const TCotacaoDia& c, int tipo) const {
    return tipo == 2 ? c.ValorCotacao : c.ValorCotacaoVenda;
}

// The quotation of the day, else the last one before it.
fw::Decimal TCotacoesMoedaFuncional::DoDia(int tipo, fw::Data data) const {
    // Finds the first quotation later than the date, so the one just before it is the day's own or
    // the closest earlier one. With quotations on 3 and 5 March, the 4th stops at the 5th and
    // takes the 3rd.
    auto it = std::upper_bound(cotacoes_.begin(), cotacoes_.end(), data,
                               [](fw::Data d, const TCotacaoDia& c) { return d < c.DataCotacao; });
    // No quotation on or before the date: the zero returned is what ConverterLctos reports as no
    // quotation found.
    if (it == cotacoes_.begin()) return {};
    const auto v = Valor(*std::prev(it), tipo);
    return v ? *v : fw::Decimal{};
}

// Simple average of the quotations dated within the window, both ends included. The key holds
// type, start and end, so entries that fall in the same window share one calculation.
fw::Decimal TCotacoesMoedaFuncional::Media(int tipo, fw::Data inicio, fw::Data fim) {
    const auto chave = std::make_tuple(tipo, inicio, fim);
    if (const auto it = medias_.find(chave); it != medias_.end()) return it->second;
    fw::Decimal soma;
    std::int64_t n = 0;
    // A day without a value for this type counts neither in the sum nor in the divisor: 5.00, null
    // and 5.20 give 10.20 / 2 = 5.10.
    for (const auto& c : cotacoes_)
        if (c.DataCotacao >= inicio && c.DataCotacao <= fim)
            if (const auto v = Valor(c, tipo)) {
                soma += *v;
                ++n;
            }
    // An empty window gives zero instead of dividing by zero, and that zero is cached like any
    // other average.
    const auto media = n == 0 ? fw::Decimal{} : soma.Divide(fw::Decimal::Parse(std::to_string(n)), 8);
    medias_.emplace(chave, media);
    return media;
}

// Picks the rate by the method of the account. The window methods take whole calendar blocks
// around the entry's date, so they can use quotations from outside the run's period.
fw::Decimal TCotacoesMoedaFuncional::Cotacao(const TCfgConta& cfg, fw::Data data) {
    const int t = cfg.TipoCotao;
    // The window runs from the first day of its block to the last day of its last month. For 15
    // August and 3 months that is 1 July, plus 2 months, to 30 September.
    const auto janela = [&](int meses) {
        const auto inicio = InicioJanelaMoedaFuncional(meses, data);
        return Media(t, inicio, inicio.IncMonth(meses - 1).UltimoDiaMes());
    };
    fw::Decimal cotacao;
    switch (cfg.Cotacao) {
    case 2:
        cotacao = DoDia(t, data);
        break;
    case 3:
        cotacao = janela(1);
        break;
    // The average covers the run's own period, so it is the same for every entry whatever its
    // date; a run over other dates gives another rate.
    case 4:
        cotacao = Media(t, inicio_, fim_);
        break;
    case 5:
        cotacao = janela(2);
        break;
    case 6:
        cotacao = janela(3);
        break;
    case 7:
        cotacao = janela(4);
        break;
    case 8:
        cotacao = janela(6);
        break;
    case 9:
        cotacao = janela(12);
        break;
    case 10:
        cotacao = DoDia(t, fim_);
        break;
    // Method 1 and unknown methods leave the rate at zero, which the caller must not divide by.
    default:
        break;
    }
    return fw::RoundValor(cotacao, 8);
}

TVornGerarMoedaFuncional::TVornGerarMoedaFuncional(fw::Sessao& sessao, fw::TnControleMensagem& mensagens,
                                                   fw::IProgresso& progresso)
    : sessao_(sessao), mensagens_(mensagens), progresso_(progresso) {}

void TVornGerarMoedaFuncional::Executar() {
    auto& con = sessao_.GetConexao();
    con.ExecuteDirect(
        fmt::format("CREATE TEMPORARY TABLE IF NOT EXISTS {} (CHAVELCTOCTB BIGINT NOT NULL "
                    "PRIMARY KEY, CODIGOMOEDA SMALLINT, COTACAOMOEDA NUMERIC(18,8), VALORLCTOMOEDA "
                    "NUMERIC(18,2))",
                    kTmpLctoMoedaFuncional));
    // Each cached object carries the start and end dates of the run that built it, so a second
    // call with other dates must not reuse it.
    cotacoes_.clear();
    const auto rs = fw::ExecutarSQL(con, "select E.CODIGOEMPRESA, E.NOMEEMPRESA from EMPRESA E where " +
                                             fw::FilterInterval("E.CODIGOEMPRESA", FCodigoEmpresa) +
                                             " order by E.CODIGOEMPRESA");
    std::vector<std::pair<int, std::string>> empresas;
    for (rs->First(); !rs->Eof(); rs->Next()) {
        const auto codigo = rs->FieldByName("CODIGOEMPRESA").AsInt64();
        // Companies the session may not use are left out without a message.
        if (!sessao_.EmpresaPermitida(codigo)) continue;
        const auto& nome = rs->FieldByName("NOMEEMPRESA");
        empresas.emplace_back(static_cast<int>(codigo), nome.IsNull() ? std::string() : nome.AsString());
    }
    progresso_.Iniciar(static_cast<int>(empresas.size()), "Gerar Moeda Funcional");
    // Another run of the process on one of these companies refuses this one before anything is written.
    for (const auto& [empresa, nome] : empresas)
        fw::TomarEmpresaDoProcesso(sessao_, empresa);
    for (const auto& [empresa, nome] : empresas) {
        // Nothing is caught here: an error in one company also stops those after it.
        ProcessarEmpresa(empresa, nome);
        progresso_.Avancar(1, nome);
    }
}

void TVornGerarMoedaFuncional::ProcessarEmpresa(int empresa, const std::string& nome) {
    // The node of this company in the message tree; the totals and the refusals of its entries
    // hang under it.
    const int no = mensagens_.MsgTree(fw::TipoMensagem::Sucesso, nome);
    progresso_.Texto("Carregando lançamentos...");
    auto& con = sessao_.GetConexao();
    const auto util = fw::ExecutarSQL(
        con, "select UTILCENTROCUSTO from CFGEMPRESACTB where CODIGOEMPRESA = :e", {fw::Variant(empresa)});
    // A missing row, a null and any value other than "1" all mean that no cost-centre lines are
    // converted.
    const bool centroCusto =
        !util->IsEmpty() && !util->Valor(0, 0).IsNull() && util->Valor(0, 0).AsString() == "1";
    // Outside the try, so an error while reading or converting keeps its own text; the message
    // about saving covers only the writing steps.
    const auto lctos = ConverterLctos(empresa, no);
    progresso_.Texto("Gravando alterações no banco de dados...");
    try {
        // Must come before ConverterLinhas, whose query joins the temporary table filled here.
        const auto totalLctos = GravarLctos(empresa, lctos);
        mensagens_.MsgTree(fw::TipoMensagem::Sucesso,
                           fmt::format("Total de lançamentos contábeis atualizados: {}", totalLctos), no);
        if (centroCusto)
            mensagens_.MsgTree(fw::TipoMensagem::Sucesso,
                               fmt::format("Total de lançamentos gerenciais atualizados: {}",
                                           ConverterLinhas(empresa, lctos)),
                               no);
    } catch (const std::exception& e) {
        throw fw::ENError(
            std::string("Não foi possível salvar as alterações para moeda funcional! Mensagem original: ") +
            fw::TextoErroParaUsuario(e));
    }
}

std::map<std::int64_t, TCfgConta> TVornGerarMoedaFuncional::LerPlano(int empresa) {
    const auto rs =
        fw::ExecutarSQL(sessao_.GetConexao(),
                        "select CONTACTB, TIPOCOTACAO, COTACAO from PLANOESPEC where CODIGOEMPRESA = "
                        ":pCodigoEmpresa order by CONTACTB",
                        {fw::Variant(empresa)});
    std::map<std::int64_t, TCfgConta> plano;
    // Null settings become 1, not applicable, so entries on such accounts are passed over when
    // both sides agree.
    for (const auto& l : rs->Linhas())
        plano[l[0].AsInt64()] = {.TipoCotao = l[1].IsNull() ? 1 : static_cast<int>(l[1].AsInt64()),
                                 .Cotacao = l[2].IsNull() ? 1 : static_cast<int>(l[2].AsInt64())};
    return plano;
}

// Quotations from 1 December before the start's year to the end of the end's year, read once per currency.
TCotacoesMoedaFuncional& TVornGerarMoedaFuncional::Cotacoes(int moeda) {
    // The reference handed out stays valid while other currencies are added, because a std::map
    // does not move its elements.
    if (const auto it = cotacoes_.find(moeda); it != cotacoes_.end()) return it->second;
    // The margin serves the fallback and the windows: an entry of 1 January without a quotation
    // that day can take one from December, and a yearly average for an entry in March finds the
    // quotations up to 31 December. The order by date is what DoDia relies on.
    const auto rs = fw::ExecutarSQL(
        sessao_.GetConexao(),
        "select C.DATACOTACAO, C.VALORCOTACAO, C.VALORCOTACAOVENDA from MOEDA M join COTACAO C on "
        "M.CODIGOMOEDA = C.CODIGOMOEDA where C.CODIGOMOEDA = :pCodigoMoeda and C.DATACOTACAO between "
        ":pDataInicial "
        "and :pDataFinal order by C.DATACOTACAO",
        {fw::Variant(moeda), fw::Variant(fw::Data(FDataInicial.Ano() - 1, 12, 1)),
         fw::Variant(fw::Data(FDataFinal.Ano(), 12, 31))});
    std::vector<TCotacaoDia> dias;
    for (const auto& l : rs->Linhas())
        dias.push_back({l[0].AsData(), DecimalOuNadaMoedaFuncional(l[1]), DecimalOuNadaMoedaFuncional(l[2])});
    return cotacoes_.emplace(moeda, TCotacoesMoedaFuncional(std::move(dias), FDataInicial, FDataFinal))
        .first->second;
}

std::vector<TVornGerarMoedaFuncional::TLctoConvertido> TVornGerarMoedaFuncional::ConverterLctos(int empresa,
                                                                                                int no) {
    // Reads the entries in the selection, drops those that cannot be converted and computes rate
    // and value for the rest. It writes nothing to the database, only messages to the tree.
    auto& con = sessao_.GetConexao();
    std::string sql = "select L.CODIGOESTAB, L.DATALCTOCTB, L.CHAVELCTOCTB, L.CONTACTBDEB, L.CONTACTBCRED, "
                      "L.VALORLCTOCTB from "
                      "LCTOCTB L where L.CODIGOEMPRESA = :pCodigoEmpresa" +
                      fw::FilterInterval("L.CODIGOESTAB", FCodigoEstab, fw::TipoFiltro::Numerico, true) +
                      " and L.DATALCTOCTB between :pDataInicial and :pDataFinal";
    // An entry is selected when either of its accounts is in the selection. The parentheses keep
    // the "or" from loosening the company, establishment and date conditions.
    if (!FContaCtb.empty())
        sql += " and (" + fw::FilterInterval("L.CONTACTBDEB", FContaCtb) + " or " +
               fw::FilterInterval("L.CONTACTBCRED", FContaCtb) + ")";
    // Without the option to change existing values, only entries that have no converted value yet
    // are read.
    if (!FAlterarExistentes) sql += " and L.VALORLCTOMOEDA is null";
    sql += " order by L.CODIGOESTAB, L.DATALCTOCTB, L.CHAVELCTOCTB";
    const auto rs =
        fw::ExecutarSQL(con, sql, {fw::Variant(empresa), fw::Variant(FDataInicial), fw::Variant(FDataFinal)});
    const auto plano = LerPlano(empresa);
    // Three outcomes: no account on this side gives nothing, so the other side decides alone; an
    // account absent from the plan gets the default 1 and 1; otherwise its own settings apply.
    const auto cfgDe = [&plano](const fw::Variant& conta) -> std::optional<TCfgConta> {
        if (conta.IsNull()) return std::nullopt;
        const auto it = plano.find(conta.AsInt64());
        return it == plano.end() ? TCfgConta{} : it->second;
    };
    auto& opcao = fw::ControleOpcaoMoedaFuncional(sessao_);
    std::vector<TLctoConvertido> convertidos;
    progresso_.Iniciar(static_cast<std::int64_t>(rs->RecordCount()), "Processando Lançamentos Contábeis...");
    for (const auto& l : rs->Linhas()) {
        progresso_.Avancar(1);
        const int estab = static_cast<int>(l[0].AsInt64());
        const auto data = l[1].AsData();
        const auto chave = l[2].AsInt64();
        // The option object is shared and answers for the company, establishment and date last
        // set, so all three are set for each entry before its answers are read, here and for the
        // currency further down.
        opcao.SetCodigoEmpresa(empresa);
        opcao.SetCodigoEstab(estab);
        opcao.SetData(data);
        if (!opcao.GetUtilizaMoedaFunc()) {
            mensagens_.MsgTree(
                fw::TipoMensagem::Erro,
                fmt::format("Estabelecimento: {} não é optante pela moeda funcional no período! O "
                            "lançamento será ignorado: {}",
                            estab, chave),
                no);
            continue;
        }
        const auto deb = cfgDe(l[3]);
        const auto cred = cfgDe(l[4]);
        // An entry holds a single rate, so both accounts must ask for the same one. Debit with
        // type 2 and method 3 against credit with type 2 and method 2 is refused; an entry with
        // one account has nothing to compare.
        if (deb && cred && !(*deb == *cred)) {
            mensagens_.MsgTree(
                fw::TipoMensagem::Erro,
                fmt::format("O lançamento deve possuir as contas a débito e a crédito no plano de "
                            "contas com as mesmas configurações nos campos \"Tipo Cotação\" e "
                            "\"Cotação\"! O lançamento será ignorado: {}",
                            chave),
                no);
            continue;
        }
        const TCfgConta cfg = deb ? *deb : cred ? *cred : TCfgConta{};
        // Not applicable is a valid setting, so these entries are skipped without an error
        // message.
        if (cfg.TipoCotao == 1 || cfg.Cotacao == 1) continue;
        if (l[5].IsNull()) continue;
        const int moeda = opcao.GetCodigoMoeda();
        const auto cotacao = Cotacoes(moeda).Cotacao(cfg, data);
        // A zero rate means no usable quotation, and it must stop here because the value is
        // divided by it next. At a rate of 5.00, an entry of 1,000.00 becomes 200.00.
        if (cotacao.IsZero()) {
            mensagens_.MsgTree(
                fw::TipoMensagem::Erro,
                fmt::format("Não foi encontrada cotações no período para a Moeda código: {}! O "
                            "lançamento será ignorado: {}",
                            moeda, chave),
                no);
            continue;
        }
        // A value that converts to 0.00 is written too: a second conversion never keeps an older value.
        convertidos.push_back({chave, moeda, cotacao, l[5].AsDecimal().Divide(cotacao, 2)});
    }
    // The query orders by establishment and date first, so keys can come out of sequence.
    // ConverterLinhas walks this list next to a cursor ordered by key and would miss lines if the
    // list were not sorted the same way.
    std::sort(convertidos.begin(), convertidos.end(),
              [](const TLctoConvertido& a, const TLctoConvertido& b) { return a.Chave < b.Chave; });
    return convertidos;
}

// The entries are written in key order, as the temporary table's key runs.
std::int64_t TVornGerarMoedaFuncional::GravarLctos(int empresa, const std::vector<TLctoConvertido>& lctos) {
    auto& con = sessao_.GetConexao();
    // Runs even when there is nothing to load, so rows from the previous company never stay
    // behind.
    con.ExecuteDirect(fmt::format("delete from {}", kTmpLctoMoedaFuncional));
    if (lctos.empty()) return 0;
    fw::InserirEmBlocos(con, kTmpLctoMoedaFuncional,
                        {"CHAVELCTOCTB", "CODIGOMOEDA", "COTACAOMOEDA", "VALORLCTOMOEDA"}, lctos.size(),
                        [&lctos](std::size_t i, std::vector<fw::Variant>& v) {
                            // The values must be added in the same order as the column names
                            // above.
                            const auto& l = lctos[i];
                            v.emplace_back(l.Chave);
                            v.emplace_back(l.Moeda);
                            v.emplace_back(l.Cotacao);
                            v.emplace_back(l.Valor);
                        });
    // Through the entry writer: every entry passes the rules of a currency change before any is written.
    return TnEscritorLctoCtb(sessao_).Alterar(OperacaoLctoCtb::Moeda,
                                              {.empresa = empresa,
                                               .condicao = "LCTOCTB.CHAVELCTOCTB = T.CHAVELCTOCTB",
                                               .de = fmt::format("{} T", kTmpLctoMoedaFuncional)},
                                              {{"CODIGOMOEDA", "T.CODIGOMOEDA"},
                                               {"COTACAOMOEDA", "T.COTACAOMOEDA"},
                                               {"VALORLCTOMOEDA", "T.VALORLCTOMOEDA"}});
}

// The lines of the entries converted in this run (those in the temporary table), at their entry's rate:
// both are read in key order and walked together.
std::int64_t TVornGerarMoedaFuncional::ConverterLinhas(int empresa,
                                                       const std::vector<TLctoConvertido>& lctos) {
    auto& con = sessao_.GetConexao();
    // Nothing was converted, so there are no rates to apply.
    if (lctos.empty()) return 0;
    std::string sql = fmt::format(
        "select L.CHAVELCTOCTB, L.CODIGOCENTROCUSTO, L.NATURLCTOCTB, L.VALORLCTOGER from LCTOGER L join {} T "
        "on T.CHAVELCTOCTB = L.CHAVELCTOCTB where L.CODIGOEMPRESA = :pCodigoEmpresa and "
        "L.VALORLCTOGER is not null",
        kTmpLctoMoedaFuncional);
    // The selection applies to the line's own account, while an entry is chosen by either of its
    // accounts, so a converted entry can have lines that stay out.
    sql += fw::FilterInterval("L.CONTACTB", FContaCtb, fw::TipoFiltro::Numerico, true);
    if (!FAlterarExistentes) sql += " and L.VALORLCTOGERMOEDA is null";
    // The key must come first in the order: the walk below only moves forward.
    sql += " order by L.CHAVELCTOCTB, L.CODIGOCENTROCUSTO, L.NATURLCTOCTB";
    std::vector<ValorMoedaLctoGer> linhas;
    {
        // The inner block ends the cursor's life before the lines are written on the session.
        const auto cursor = fw::ExecutarSQLCursor(con, sql, {fw::Variant(empresa)});
        auto lcto = lctos.begin();
        while (cursor->Proximo()) {
            const auto chave = cursor->GetInt64(0);
            while (lcto != lctos.end() && lcto->Chave < chave)
                ++lcto;
            if (lcto == lctos.end() || lcto->Chave != chave) continue;
            // Key, cost centre and nature identify the line to update; the value uses the entry's
            // rate and is rounded on its own to 2 decimals.
            linhas.push_back({chave, cursor->GetInt64(1), static_cast<int>(cursor->GetInt64(2)),
                              cursor->GetDecimal(3).Divide(lcto->Cotacao, 2)});
        }
    }
    progresso_.Iniciar(static_cast<std::int64_t>(linhas.size()), "Processando Lançamentos Gerenciais...");
    if (linhas.empty()) return 0;
    const auto alteradas = GravarValoresMoedaLctoGer(sessao_, empresa, linhas);
    progresso_.Avancar(static_cast<std::int64_t>(linhas.size()));
    return alteradas;
}

} // namespace vorn
