/*
 * Moves a company to a new fiscal year, extends the present one, or just renumbers its journal
 * entries. ExecutarProcesso asks for confirmation, and ConferirPeriodo compares the typed dates
 * with the stored year to choose among the three modes. For a new year, CalcularSaldos reads the
 * balances while the old entries still exist; AbrirNovoExercicio then deletes those entries and
 * stores the balances as opening ones. RenumerarChavesLcto runs last in each mode, in the same
 * transaction as the other writes. ConferirPeriodo must come first, because it sets FInicio and
 * FFim, which the later steps read.
 */
#include "core/closing_groups/new_year/VornDPNovoPeriodoExercSocial_U.h"

#include "core/closing_groups/new_year/MensagensNovoPeriodo.h"
#include "core/closing_groups/new_year/ReferenciasLctoCtb.h"
#include "entries/journal/ChaveLctoCtb.h"
#include "framework/accounting/ConfiguracaoCtb.h"
#include "framework/accounting/FiltroLctoCtbAtivo.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/Registro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <array>
#include <map>
#include <set>
#include <tuple>

namespace vorn {
namespace {

constexpr const char* kClasseDPNovoPeriodoExercSocial = "TVornDPNovoPeriodoExercSocial";
// The two aliases tie the declared fields to the Param lookups and to the errors raised against a
// field, so they are changed in one place.
constexpr const char* kAliasInicioNovoPeriodo = "pDATAINICIALEXERC_Pad";
constexpr const char* kAliasFimNovoPeriodo = "pDATAFINALEXERC_Pad";
// Temporary table that maps each old entry key of the company to its new one during the
// renumbering.
constexpr const char* kMapaNovoPeriodo = "VORN_TMP_NOVACHAVELCTOCTB";

// Both dates are declared as required, yet ConferirPeriodo still checks that each can be read and
// is not null before comparing them.
const fw::DeclaracaoProcesso kDeclDPNovoPeriodoExercSocial{
    .caption = "Novo Período para Exercício Social",
    .itens = {{.alias = kAliasInicioNovoPeriodo,
               .caption = "Data Inicial Novo Exercício Social",
               .tipo = fw::TipoItemParam::Data,
               .dicionario = "DICDATA",
               .requerido = true},
              {.alias = kAliasFimNovoPeriodo,
               .caption = "Data Final Novo Exercício Social",
               .tipo = fw::TipoItemParam::Data,
               .dicionario = "DICDATA",
               .requerido = true}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "40 Utilitários\\80 Exercício Social",
               .caption = "Novo Período para Exercício Social",
               .ordem = 10}},
};

// Balance of one account and establishment as the engine signs it, with the account's group digit.
struct SaldoEngineNovoPeriodo {
    // Negative when the balance lies on the side opposite to the nature of the account's group.
    fw::Decimal valor;
    // 0 in a default-built balance, which is how CalcularSaldos recognises an account that one of
    // the books lacks.
    int grupo = 0;
};
using SaldosEngineNovoPeriodo = std::map<std::pair<int, std::int64_t>, SaldoEngineNovoPeriodo>;

// Takes the first character after trimming: "3.1.01" gives 3. A leading "0" gives 0, which has no
// nature, so CalcularSaldos refuses such an account.
int GrupoDaClassifNovoPeriodo(const std::string& classif) {
    const auto t = fw::Trim(classif);
    if (t.empty() || t[0] < '0' || t[0] > '9') return 1; // a classification without a digit counts as group 1
    return t[0] - '0';
}

} // namespace

TVornDPNovoPeriodoExercSocial::TVornDPNovoPeriodoExercSocial(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPNovoPeriodoExercSocial) {}

// Renumbering and deletion reach the whole company, so the process is limited to administrators,
// after the base class has made its own checks.
void TVornDPNovoPeriodoExercSocial::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    if (!GetSessao().GetUsuario().administrador)
        throw fw::ENError(std::string(msg::VornSNovoExercUsuarioLimitado));
}

// Validates the typed period against the stored one and returns the mode. With 2025-01-01 to
// 2025-12-31 stored, the same dates give Renumerar, the same start with an end of 2026-12-31 gives
// Estender, and 2026-01-01 to 2026-12-31 gives NovoExercicio. Each refusal names the date field it
// concerns.
TVornDPNovoPeriodoExercSocial::Modo TVornDPNovoPeriodoExercSocial::ConferirPeriodo(int empresa) {
    auto& sessao = GetSessao();
    const auto inicio = Param(kAliasInicioNovoPeriodo).TentarData();
    if (!inicio || inicio->IsNull())
        throw fw::EnParam(kAliasInicioNovoPeriodo, std::string(msg::VornSNovoPerDataIniInvalido));
    const auto fim = Param(kAliasFimNovoPeriodo).TentarData();
    if (!fim || fim->IsNull())
        throw fw::EnParam(kAliasFimNovoPeriodo, std::string(msg::VornSNovoPerDataFimInvalido));
    FInicio = *inicio;
    FFim = *fim;
    // An active entry filter is refused before any balance is read, since the process has to deal
    // with the company's complete set of entries.
    if (fw::FiltroLctoCtbAtivo(sessao))
        throw fw::EnParam(kAliasInicioNovoPeriodo, std::string(msg::VornSNovoExercFiltroLctoAtivo));
    const auto rs = fw::ExecutarSQL(
        sessao.GetConexao(),
        "select DATAINICIALEXERC, DATAFINALEXERC from CFGEMPRESACTB where CODIGOEMPRESA = :pCodigoEmpresa",
        {fw::Variant(empresa)});
    // Without a stored fiscal year there is nothing to compare with: refused, not run as a new year.
    if (rs->IsEmpty() || rs->Valor(0, 0).IsNull() || rs->Valor(0, 1).IsNull())
        throw fw::EnParam(kAliasInicioNovoPeriodo, std::string(msg::VornSNovoExercSemConfiguracao));
    const auto inicioAtual = rs->Valor(0, 0).AsData();
    const auto fimAtual = rs->Valor(0, 1).AsData();
    if (FInicio > FFim)
        throw fw::EnParam(kAliasInicioNovoPeriodo, std::string(msg::VornSNovoExercPeriodoFinalMenor));
    // An earlier start is refused, so from here on FInicio is either equal to the stored start or
    // later than it.
    if (FInicio < inicioAtual)
        throw fw::EnParam(kAliasInicioNovoPeriodo, std::string(msg::VornSNovoPerDataIniInferior));
    // The end may stay or move forward but not back, even when the start moves: with 2025 stored,
    // 2025-07-01 to 2025-11-30 is refused.
    if (FFim < fimAtual)
        throw fw::EnParam(kAliasFimNovoPeriodo, std::string(msg::VornSNovoPerDataFimInferior));
    // With an equal start, the end alone separates the two lighter modes. A later start is a new
    // year even if the end stays the same, and it removes the entries before that start.
    if (FInicio == inicioAtual) return FFim == fimAtual ? Modo::Renumerar : Modo::Estender;
    return Modo::NovoExercicio;
}

namespace {

// Whether the debits and credits of the company's entries up to the date differ.
bool TemDiferencaDebCredNovoPeriodo(fw::Conexao& con, int empresa, fw::Data ate) {
    // An entry may name a debit account, a credit account or both, with null and 0 both meaning no
    // account. One with both adds its value to each side and cancels out; a debit of 100 against
    // credits of 60 and 40 also gives 0. The sums cover the company as a whole, not each
    // establishment or date.
    const auto rs = fw::ExecutarSQL(
        con,
        "select coalesce(sum(case when CONTACTBDEB is not null and CONTACTBDEB <> 0 then VALORLCTOCTB else 0 "
        "end), 0) - coalesce(sum(case when CONTACTBCRED is not null and CONTACTBCRED <> 0 then VALORLCTOCTB "
        "else 0 end), 0) from LCTOCTB where CODIGOEMPRESA = :pEmpresa and DATALCTOCTB <= :pData",
        {fw::Variant(empresa), fw::Variant(ate)});
    return !rs->IsEmpty() && !rs->Valor(0, 0).IsNull() && !rs->Valor(0, 0).AsDecimal().IsZero();
}

// Reads the nature of groups 1 to 9 into positions 0 to 8. A null column or a company without a
// chart configuration leaves 0, which CalcularSaldos treats as a missing nature.
std::array<int, 9> NaturezasGrupoNovoPeriodo(fw::Conexao& con, int empresa) {
    std::array<int, 9> r{};
    const auto rs = fw::ExecutarSQL(con,
                                    "select NATURGRUPO1, NATURGRUPO2, NATURGRUPO3, NATURGRUPO4, NATURGRUPO5, "
                                    "NATURGRUPO6, NATURGRUPO7, NATURGRUPO8, NATURGRUPO9 from CFGPLANOESPEC "
                                    "where CODIGOEMPRESA = :pEmpresa",
                                    {fw::Variant(empresa)});
    if (rs->IsEmpty()) return r;
    for (int i = 0; i < 9; ++i)
        r[static_cast<std::size_t>(i)] =
            rs->Valor(0, i).IsNull() ? 0 : static_cast<int>(rs->Valor(0, i).AsInt64());
    return r;
}

// Lists the foreign currencies that occur in opening balances or entries before the start. The
// union drops repeats, and currency 0 is excluded because the caller adds it itself, ahead of the
// others.
std::vector<int> MoedasNovoPeriodo(fw::Conexao& con, int empresa, fw::Data inicio) {
    const auto rs = fw::ExecutarSQL(
        con,
        "select CODIGOMOEDA from IMPLSALDOCTB where CODIGOEMPRESA = :pEmpresa and CODIGOMOEDA <> 0 and "
        "DATASALDO < :pInicio union select CODIGOMOEDA from LCTOCTB where CODIGOEMPRESA = :pEmpresa2 and "
        "CODIGOMOEDA <> 0 and DATALCTOCTB < :pInicio2 order by 1",
        {fw::Variant(empresa), fw::Variant(inicio), fw::Variant(empresa), fw::Variant(inicio)});
    std::vector<int> r;
    for (std::size_t i = 0; i < rs->RecordCount(); ++i)
        r.push_back(static_cast<int>(rs->Valor(i, 0).AsInt64()));
    return r;
}

// Whether the corporate and fiscal books may differ: some entry or opening balance is of one of them.
bool TemDoisLivrosNovoPeriodo(fw::Conexao& con, int empresa, fw::Data inicio) {
    // Checks entries and opening balances alike: a company may have book-specific balances from an
    // earlier opening without any book-specific entry. When neither is found, the second engine
    // run for each currency is spared.
    const auto rs = fw::ExecutarSQL(
        con,
        "select count(*) from LCTOCTB where CODIGOEMPRESA = :pEmpresa and DATALCTOCTB < :pInicio and "
        "TIPOLANCAMENTO in ('LS', 'LF') union all select count(*) from IMPLSALDOCTB where CODIGOEMPRESA = "
        ":pEmpresa2 and DATASALDO < :pInicio2 and TIPOLANCAMENTO in ('LS', 'LF')",
        {fw::Variant(empresa), fw::Variant(inicio), fw::Variant(empresa), fw::Variant(inicio)});
    for (std::size_t i = 0; i < rs->RecordCount(); ++i)
        if (rs->Valor(i, 0).AsInt64() > 0) return true;
    return false;
}

// Most tables that name an entry hold no row of the company; skipping them spares a statement that would
// still gather every old entry's key (SQLite builds the IN list before it looks at the table).
bool TemReferenciaDaEmpresaNovoPeriodo(fw::Conexao& con, const ReferenciaLctoCtb& ref, int empresa) {
    const auto rs =
        fw::ExecutarSQL(con,
                        fmt::format("select 1 from {} where {} = :pEmpresa and {} is not null limit 1",
                                    ref.tabela, ref.colunaEmpresa, ref.colunaChave),
                        {fw::Variant(empresa)});
    return !rs->IsEmpty();
}

// Runs the balance engine for one currency and book and returns the balances by establishment and
// account. The map holds one value per pair, so a later row for the same pair replaces an earlier
// one.
SaldosEngineNovoPeriodo RodarEngineNovoPeriodo(fw::TnDMPowerParam& engine, int empresa, fw::Data inicio,
                                               int moeda, int tipoSaldo) {
    // The same engine instance serves each currency and book in turn, so its parameters are
    // cleared before the next set is applied.
    engine.LimparParamsINI();
    // The period is the single day of the new start: SALDOANTERIOR is then the balance up to the
    // day before, and the movement of the day itself stays out of it.
    const auto data = inicio.ToString();
    engine.AplicarTextos({{"pCodigoEmpresa", std::to_string(empresa)},
                          {"pCodigoEstab", ""},
                          {"pContaCtb", ""},
                          {"pClassifConta", ""},
                          {"pDataInicial", data},
                          {"pDataFinal", data},
                          {"pCodigoMoeda", std::to_string(moeda)},
                          {"pRelacionarEstab", "1"},
                          {"pTipoAgruparData", "0"},
                          {"pTotalizarSintetica", "0"},
                          {"pConsiderarFiltroLctoCtb", "0"},
                          {"pValidarPeriodoIFRS", "0"},
                          {"pTipoSaldoCtb", std::to_string(tipoSaldo)}});
    engine.Executar();
    auto& cds = engine.Componente<fw::TnClientDataSet>("nClientDataSet");
    SaldosEngineNovoPeriodo r;
    for (cds.First(); !cds.Eof(); cds.Next()) {
        const auto& estab = cds.FieldByName("CODIGOESTAB");
        const auto& anterior = cds.FieldByName("SALDOANTERIOR");
        // Rows without an establishment have no place in the opening balances, which are stored
        // per establishment; a null previous balance gives nothing to store.
        if (estab.IsNull() || estab.AsInteger() == 0 || anterior.IsNull()) continue;
        r[{estab.AsInteger(), cds.FieldByName("CONTACTB").AsInt64()}] = {
            anterior.AsDecimal(), GrupoDaClassifNovoPeriodo(cds.FieldByName("CLASSIFCONTA").AsString())};
    }
    return r;
}

} // namespace

// Per currency, the engine's balance before the new start, for the corporate and the fiscal book when they
// may differ. Where both books agree an opening balance is "LN", which both read; where they differ the
// corporate one is written "LS" and the fiscal one "LF", so each book keeps its own balance. A foreign
// currency also gets its balance (0.00 included) wherever the national currency has one, since the engine
// would otherwise convert the national opening balance into that currency.
std::vector<TVornDPNovoPeriodoExercSocial::SaldoImplantacao>
TVornDPNovoPeriodoExercSocial::CalcularSaldos(int empresa) {
    auto& con = GetSessao().GetConexao();
    std::vector<SaldoImplantacao> r;
    try {
        // Read once for all currencies, as the nature belongs to the group of the account and not
        // to the currency.
        const auto naturezas = NaturezasGrupoNovoPeriodo(con, empresa);
        const bool doisLivros = TemDoisLivrosNovoPeriodo(con, empresa, FInicio);
        auto engine = fw::CriarDMNovo("TVornDPGerarSaldoCtbIndividual");
        auto& gerador = dynamic_cast<fw::TnDMPowerParam&>(*engine);
        std::set<std::tuple<int, std::int64_t, std::string>> nacionais;
        // Currency 0 must come first: its pass fills nacionais, which the foreign passes consult
        // to decide whether a zero balance is stored.
        std::vector<int> moedas{0};
        for (const int m : MoedasNovoPeriodo(con, empresa, FInicio))
            moedas.push_back(m);
        for (const int moeda : moedas) {
            const auto societario = RodarEngineNovoPeriodo(gerador, empresa, FInicio, moeda, 0);
            // Without book-specific data the fiscal result is a copy of the corporate one, so the
            // comparison below always yields "LN".
            const auto fiscal =
                doisLivros ? RodarEngineNovoPeriodo(gerador, empresa, FInicio, moeda, 1) : societario;
            // The union of both key sets is needed because an account may have a balance in one
            // book and be absent from the other.
            std::set<std::pair<int, std::int64_t>> chaves;
            for (const auto* mapa : {&societario, &fiscal})
                for (const auto& [chave, s] : *mapa)
                    chaves.insert(chave);
            // An account the map lacks reads as value 0 and group 0, so it can be compared like
            // any other.
            const auto valorEm = [](const SaldosEngineNovoPeriodo& m, const std::pair<int, std::int64_t>& k) {
                const auto it = m.find(k);
                return it == m.end() ? SaldoEngineNovoPeriodo{} : it->second;
            };
            for (const auto& chave : chaves) {
                const auto s = valorEm(societario, chave);
                const auto f = valorEm(fiscal, chave);
                // The group comes from whichever book has the account; an absent one gives 0.
                const int grupo = s.grupo != 0 ? s.grupo : f.grupo;
                std::vector<std::pair<std::string, fw::Decimal>> livros;
                // Corporate 100 and fiscal 100 become one "LN" of 100; corporate 100 and fiscal 80
                // become "LS" 100 and "LF" 80.
                if (s.valor == f.valor)
                    livros.push_back({"LN", s.valor});
                else
                    livros = {{"LS", s.valor}, {"LF", f.valor}};
                // The engine signs by the group's nature: without one its balances read 0, which must not
                // pass for an account without balance.
                const int natureza = grupo >= 1 ? naturezas[static_cast<std::size_t>(grupo - 1)] : 0;
                // Tested before the zero check below, so an account of a group without a nature
                // stops the process even when its balance reads 0.
                if (natureza != 1 && natureza != -1)
                    throw fw::ENError(std::string(msg::VornSNovoExercNaturezaConta) +
                                      std::to_string(chave.second));
                for (const auto& [tipo, valor] : livros) {
                    // The match includes the book type: a national "LN" lets a foreign "LN" of
                    // 0.00 through, but not a foreign "LS" or "LF" of 0.00.
                    const bool temNacional =
                        moeda != 0 && nacionais.contains({chave.first, chave.second, tipo});
                    if (valor.IsZero() && !temNacional) continue;
                    // The stored value is never negative; the sign moves into the nature. A
                    // balance of -250 in a group of nature 1 is stored as nature -1 with value
                    // 250.
                    r.push_back({.estab = chave.first,
                                 .moeda = moeda,
                                 .tipo = tipo,
                                 .conta = chave.second,
                                 .natureza = valor < fw::Decimal{} ? -natureza : natureza,
                                 .valor = valor.Abs(),
                                 .grupo = grupo});
                    if (moeda == 0) nacionais.insert({chave.first, chave.second, tipo});
                }
            }
        }
    } catch (const std::exception& e) {
        // The missing-nature error raised above also passes through here, so its text appears
        // under the general heading with the account code kept.
        throw fw::ENError(std::string(msg::VornSNovoExercErroSaldosMoedas) + "\r\n" + e.what());
    }
    return r;
}

// The result groups the closing configuration zeroes that still hold a national balance.
bool TVornDPNovoPeriodoExercSocial::ConfirmarGruposNaoZerados(int empresa,
                                                              const std::vector<SaldoImplantacao>& saldos) {
    auto& con = GetSessao().GetConexao();
    // Collects the groups from 1 to 9 whose flag is "1" in a closing configuration row of the
    // company; one such row is enough. A database without one of the columns simply has no flag
    // for that group.
    std::set<int> resultado;
    for (int g = 1; g <= 9; ++g) {
        const auto coluna = fmt::format("ZERAGRUPO{}", g);
        if (!fw::ColunaExisteNoBanco(con, "CFGZERAMENTOCTB", coluna)) continue;
        const auto rs = fw::ExecutarSQL(
            con, fmt::format("select {} from CFGZERAMENTOCTB where CODIGOEMPRESA = :pEmpresa", coluna),
            {fw::Variant(empresa)});
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            if (!rs->Valor(i, 0).IsNull() && fw::Trim(rs->Valor(i, 0).AsString()) == "1") resultado.insert(g);
    }
    std::set<int> abertos;
    // Foreign currencies are ignored here. The sets keep each group once and in ascending order,
    // however many accounts are open in it.
    for (const auto& s : saldos)
        if (s.moeda == 0 && !s.valor.IsZero() && resultado.contains(s.grupo)) abertos.insert(s.grupo);
    if (abertos.empty()) return true;
    std::string lista;
    for (const int g : abertos)
        lista += fmt::format("{}Grupo {}", lista.empty() ? "" : "\n", g);
    // The answer is the position of the button, so 0 is "Sim"; another result makes the caller
    // cancel.
    return fw::nMessageDlg(fmt::format(fmt::runtime(msg::VornSNovoExercGruposNaoZerados), lista),
                           fw::TipoDialogo::Confirmacao, {"Sim", "Não"}, "NovoPeriodoGruposNaoZerados") == 0;
}

// Expects to run inside the caller's transaction, with balances that were computed before it: its
// deletions remove the rows those balances came from.
void TVornDPNovoPeriodoExercSocial::AbrirNovoExercicio(int empresa,
                                                       const std::vector<SaldoImplantacao>& saldos) {
    auto& sessao = GetSessao();
    auto& con = sessao.GetConexao();
    auto& progresso = Progresso();
    progresso.Iniciar(4, "Passo 1: Gravando o novo exercício social...");
    const fw::Variant e(empresa), inicio(FInicio);
    fw::ExecutarSQLDireto(
        con,
        "update CFGEMPRESACTB set DATAINICIALEXERC = :pInicio, DATAFINALEXERC = :pFim where "
        "CODIGOEMPRESA = :pEmpresa",
        {inicio, fw::Variant(FFim), e});

    progresso.Avancar(1, "Passo 2: Limpando lançamentos e saldos anteriores...");
    // Every row that names an old entry goes with it (or loses the link, where it lives on its own).
    const std::string antigos =
        "(select L.CHAVELCTOCTB from LCTOCTB L where L.CODIGOEMPRESA = :pEmpresa2 and "
        "L.DATALCTOCTB < :pInicio)";
    for (const auto& ref : ReferenciasLctoCtb(con)) {
        if (!TemReferenciaDaEmpresaNovoPeriodo(con, ref, empresa)) continue;
        const auto condicao =
            fmt::format("{} = :pEmpresa and {} in {}", ref.colunaEmpresa, ref.colunaChave, antigos);
        // The values are bound in the order the placeholders appear: company of the reference,
        // company of the entries, then the start date.
        if (ref.excluirComLcto)
            fw::ExecutarSQLDireto(con, fmt::format("delete from {} where {}", ref.tabela, condicao),
                                  {e, e, inicio});
        else
            fw::ExecutarSQLDireto(
                con, fmt::format("update {} set {} = null where {}", ref.tabela, ref.colunaChave, condicao),
                {e, e, inicio});
    }
    // The old opening balances must be gone before the new ones are inserted. The new ones are
    // dated the day before the start, so this same condition would delete them if it ran later.
    for (const char* sql :
         {"delete from LCTOCTB where CODIGOEMPRESA = :pEmpresa and DATALCTOCTB < :pInicio",
          "delete from IMPLSALDOCTB where CODIGOEMPRESA = :pEmpresa and DATASALDO < :pInicio",
          "delete from SALDOCTB where CODIGOEMPRESA = :pEmpresa and DATASALDO < :pInicio"})
        fw::ExecutarSQLDireto(con, sql, {e, inicio});

    progresso.Avancar(1, "Passo 3: Implantando os saldos...");
    auto insert =
        con.Preparar("insert into IMPLSALDOCTB (CODIGOEMPRESA, CODIGOESTAB, CODIGOMOEDA, TIPOLANCAMENTO, "
                     "CONTACTB, DATASALDO, "
                     "NATUREZASALDO, VALORSALDO, ORIGEMDADO, CODIGOUSUARIO, DATAHORAIMPLSALDOCTB) values "
                     "(:pEmpresa, :pEstab, "
                     ":pMoeda, :pTipo, :pConta, :pData, :pNatureza, :pValor, 1, :pUsuario, :pAgora)");
    // Opening balances carry the last day before the new year: a start of 2026-01-01 dates them
    // 2025-12-31. The user and the time are taken once, so all rows of a run share them.
    const fw::Variant dia(FInicio.AddDias(-1)), usuario(static_cast<long long>(con.CodigoUsuario())),
        agora(fw::DataHora::Agora());
    for (const auto& s : saldos) {
        insert->BindTodos({e, fw::Variant(s.estab), fw::Variant(s.moeda), fw::Variant(s.tipo),
                           fw::Variant(static_cast<long long>(s.conta)), dia, fw::Variant(s.natureza),
                           fw::Variant(s.valor), usuario, agora});
        insert->Executar();
    }

    progresso.Avancar(1, "Passo 4: Organizando os lotes antigos...");
    // Runs after the entries are deleted, since a batch is removed only when no entry uses it any
    // more. A batch that ended before the start but still holds a later entry is kept.
    fw::ExecutarSQLDireto(
        con,
        "delete from LOTECTB where CODIGOEMPRESA = :pEmpresa and DATAFINALLOTECTB < :pInicio and "
        "not exists (select 1 from LCTOCTB L where L.CODIGOEMPRESA = LOTECTB.CODIGOEMPRESA and "
        "L.CODIGOLOTECTB = LOTECTB.CODIGOLOTECTB)",
        {e, inicio});
    progresso.Avancar(1);
}

// Gives the company's entries the keys 1 to n and carries the change to the rows that name them.
// Returns n, or 0 when the company has no entries. It must run in the caller's transaction,
// because between the two update passes the keys are negative.
std::int64_t TVornDPNovoPeriodoExercSocial::RenumerarChavesLcto(fw::Conexao& con, int empresa) {
    const fw::Variant e(empresa);
    auto refs = ReferenciasLctoCtb(con);
    // A reference to a missing key is refused before anything changes. If a row named a missing
    // entry 7, the renumbering could give key 7 to an unrelated entry and the row would seem to
    // belong to it. Null and 0 count as no reference.
    for (const auto& ref : refs) {
        const auto rs = fw::ExecutarSQL(
            con,
            fmt::format(
                "select count(*) from {0} R where R.{1} = :pEmpresa and R.{2} is not null and R.{2} <> 0 "
                "and not exists (select 1 from LCTOCTB L where L.CODIGOEMPRESA = R.{1} and "
                "L.CHAVELCTOCTB = R.{2})",
                ref.tabela, ref.colunaEmpresa, ref.colunaChave),
            {e});
        if (const auto n = rs->Valor(0, 0).AsInt64(); n > 0)
            throw fw::ENError(fmt::format(fmt::runtime(msg::VornSNovoExercReferenciaOrfa), n, ref.tabela));
    }
    con.ExecuteDirect(
        fmt::format("CREATE TEMPORARY TABLE IF NOT EXISTS {} (CHAVEANTIGA BIGINT NOT NULL PRIMARY "
                    "KEY, CHAVENOVA BIGINT NOT NULL)",
                    kMapaNovoPeriodo));
    // The temporary table may still exist on this connection from an earlier run, and leftover
    // rows would clash with its primary key or map keys wrongly.
    con.ExecuteDirect(fmt::format("delete from {}", kMapaNovoPeriodo));
    // Numbers by date, then establishment, then old key, which settles ties. Key 15 (5 January,
    // establishment 1), key 12 (5 January, establishment 2) and key 9 (8 January) become 1, 2 and
    // 3. Rows without a date or establishment sort first.
    const auto n = fw::ExecutarSQLDireto(
        con,
        fmt::format(
            "insert into {} (CHAVEANTIGA, CHAVENOVA) select CHAVELCTOCTB, row_number() over (order by "
            "DATALCTOCTB nulls first, CODIGOESTAB nulls first, CHAVELCTOCTB) from LCTOCTB where "
            "CODIGOEMPRESA = :pEmpresa",
            kMapaNovoPeriodo),
        {e});
    // No entry means no key to change, and the check above has already shown that no reference
    // carries one; the sequence is left as it is.
    if (n == 0) return 0;
    // The entries themselves last, so that their keys change only once every row naming them has.
    refs.push_back({.tabela = "LCTOCTB", .colunaEmpresa = "CODIGOEMPRESA", .colunaChave = "CHAVELCTOCTB"});
    // Through negative keys: no new key ever meets an old one while the statements run.
    for (const auto& ref : refs)
        fw::ExecutarSQLDireto(con,
                              fmt::format("update {0} set {2} = -(select M.CHAVENOVA from {3} M where "
                                          "M.CHAVEANTIGA = {0}.{2}) where {1} = :pEmpresa and {2} > 0 and "
                                          "exists (select 1 from {3} M where M.CHAVEANTIGA = {0}.{2})",
                                          ref.tabela, ref.colunaEmpresa, ref.colunaChave, kMapaNovoPeriodo),
                              {e});
    // Second pass: -2 becomes 2. It starts once the first pass has gone through all the tables,
    // and it selects by company because other companies may use the same key numbers.
    for (const auto& ref : refs)
        fw::ExecutarSQLDireto(con,
                              fmt::format("update {0} set {2} = -{2} where {1} = :pEmpresa and {2} < 0",
                                          ref.tabela, ref.colunaEmpresa, ref.colunaChave),
                              {e});
    con.ExecuteDirect(fmt::format("delete from {}", kMapaNovoPeriodo));
    // After the commit only: a sequence does not roll back, and a rolled-back run keeps the old keys.
    con.DepoisConfirmar([&con, empresa, n] { con.AtualizarSequence(NomeSequenciaLctoCtb(empresa), n); });
    return n;
}

void TVornDPNovoPeriodoExercSocial::Desistir() {
    // Answered "Não": the run says so and ends as cancelled, never as a silent success.
    MsgTree(fw::TipoMensagem::Aviso, std::string(msg::VornSNovoPeriodoCancelado));
    throw fw::EAbort();
}

// Runs the process from question to result. Wrong parameters and a cancelled run leave as
// exceptions, while a failure in the balances or in the writing is reported in the message tree.
void TVornDPNovoPeriodoExercSocial::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    auto& sessao = GetSessao();
    if (fw::nMessageDlg(std::string(msg::VornSNovoExercDesejaContinuar), fw::TipoDialogo::Confirmacao,
                        {"Sim", "Não"}, "NovoPeriodoExercSocialConfirmar") != 0)
        Desistir();
    const auto empresa = static_cast<int>(sessao.GetGlobais().LerInteiro("gCodigoEmpresaAtiva"));
    if (empresa == 0)
        throw fw::EnParam(kAliasInicioNovoPeriodo, std::string(msg::VornSNovoExercEmpresaNaoSelecionada));
    // The company comes from the session, so access to it is demanded before any of its data is
    // read.
    sessao.ExigirEmpresa(empresa);
    auto& con = sessao.GetConexao();
    const auto modo = ConferirPeriodo(empresa);
    // Renumbering alone is allowed with unequal debits and credits, since it moves no balance. The
    // other two modes check up to the day before the start: for 2026-01-01, through 2025-12-31.
    if (modo != Modo::Renumerar && TemDiferencaDebCredNovoPeriodo(con, empresa, FInicio.AddDias(-1)))
        throw fw::EnParam(kAliasInicioNovoPeriodo, std::string(msg::VornSNovoExercDiferencasDebCred));
    std::vector<SaldoImplantacao> saldos;
    // The balances are computed before the transaction opens, so a failure here, or a refusal of
    // the open groups, ends the run with nothing written.
    if (modo == Modo::NovoExercicio) {
        try {
            saldos = CalcularSaldos(empresa);
        } catch (const std::exception& e) {
            MsgTree(fw::TipoMensagem::Erro, std::string(msg::VornSNovoPeriodoCancelado) + "\r\n" + e.what());
            return;
        }
        // Asked outside the try blocks, so the cancellation raised by Desistir reaches the caller
        // and is not reported as an error.
        if (!ConfirmarGruposNaoZerados(empresa, saldos)) Desistir();
    }
    if (modo != Modo::Estender) MsgTree(fw::TipoMensagem::Aviso, std::string(msg::VornSNovoExercAviso));
    try {
        // The new dates, the deletions, the opening balances and the new keys stand or fall
        // together: an exception in any of them skips Confirmar.
        fw::Transacao transacao(con);
        // Extending changes the end date alone; the stored start already equals the typed one.
        if (modo == Modo::Estender)
            fw::ExecutarSQLDireto(
                con, "update CFGEMPRESACTB set DATAFINALEXERC = :pFim where CODIGOEMPRESA = :pEmpresa",
                {fw::Variant(FFim), fw::Variant(empresa)});
        // Must precede the renumbering, so that the deleted entries take no numbers and the
        // remaining ones start at 1.
        if (modo == Modo::NovoExercicio) AbrirNovoExercicio(empresa, saldos);
        Progresso().Iniciar(1, "Organizando lançamentos contábeis...");
        RenumerarChavesLcto(con, empresa);
        transacao.Confirmar();
        MsgTree(fw::TipoMensagem::Sucesso, fmt::format(fmt::runtime(msg::VornSNovoExercSocialModificado),
                                                       FInicio.ToString(), FFim.ToString()));
    } catch (const std::exception& e) {
        MsgTree(fw::TipoMensagem::Erro, std::string(msg::VornSNovoPeriodoCancelado) + "\r\n" + e.what());
    }
    // Reached after success and after a failed write alike, so the session's accounting
    // configuration is refreshed in both cases. The early return on a balance error skips it, as
    // nothing has been written by then.
    fw::AtualizarConfiguracaoCtb(sessao);
}

// Registers the class under the name and declaration used above, which is how the process and its
// menu entry become known to the framework.
static const fw::RegistrarClasse<TVornDPNovoPeriodoExercSocial> regDPNovoPeriodoExercSocial{
    kClasseDPNovoPeriodoExercSocial, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPNovoPeriodoExercSocial, kClasseDPNovoPeriodoExercSocial)};

} // namespace vorn
