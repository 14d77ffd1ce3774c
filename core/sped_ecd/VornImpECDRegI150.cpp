/*
 * Turns the account balances of each period into accounting entries and, in wizard imports, into
 * rows describing the previous chart of accounts. A period line hands its dates and an
 * opening-balance flag to the balance handler, which keeps them for the account lines that follow.
 * Each account line is related to a company account and a cost centre through the configuration's
 * hooks, and its results are queued in the shared factory, which is flushed when it grows past the
 * batch size. A period must therefore be read before its balances, and the account and cost-centre
 * lines before both.
 */
#include "core/sped_ecd/VornImpECDRegI150.h"

#include "core/sped_ecd/ImpFabricaECD.h"
#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/db/RotinasSQL.h"
#include "framework/messages/ControleMensagem.h"

#include <fmt/format.h>

#include <charconv>

namespace vorn::ecd {

namespace {

// Widths of the previous-chart table's texts.
constexpr std::size_t kMaxClassifPlanoAnterior = 30;
constexpr std::size_t kMaxDescrPlanoAnterior = 50;

// The fallback is returned uncut, so a new one must itself fit the column.
std::string TextoPlanoAnterior(const std::string& texto, std::size_t largura, const char* semTexto) {
    const auto limpo = fw::Trim(texto);
    return limpo.empty() ? std::string(semTexto) : fw::CortarUTF8(limpo, largura);
}

// The previous chart's account column is numeric: a file code such as "1.01.001" has no place in it.
std::optional<std::int64_t> CodigoNumerico(const std::string& texto) {
    std::int64_t valor = 0;
    const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
    // The whole text must be digits: "1.01" stops at the dot, before the end, and gives no value.
    // Empty, negative and overflowing texts give none either.
    if (texto.empty() || erro != std::errc{} || fim != texto.data() + texto.size() || valor < 0)
        return std::nullopt;
    return valor;
}

} // namespace

TVornImpECDRegI150::TVornImpECDRegI150(fw::TImporterFile& importerFile, TnConfigImpECD& config)
    : TVornImpECDRegBase(importerFile, config) {
    auto& registro = TVornRegIFactory::CriarRegistroI150(importerFile.GetRecords());
    // Built on this record's own list, so the balance lines are read as children of the period
    // line.
    FImpECDRegI155 = std::make_unique<TVornImpECDRegI155>(importerFile, config, registro.GetRecords());
    // A caller's callback replaces ProcessarI150 altogether, so the dates and the opening flag are
    // then not handed to the balance handler here.
    if (config.OnCarregarI150)
        registro.SetOnRead(config.OnCarregarI150);
    else
        registro.SetOnRead([this](fw::TImporterFile&, fw::TRecord&, bool&) { ProcessarI150(); });
    FRegistro.emplace(registro);
}

void TVornImpECDRegI150::ProcessarI150() {
    ExigirBlocoZero("I150");
    try {
        FImpECDRegI155->FDatFinal150 = FRegistro->DT_FIN.AsDateTime();
        FImpECDRegI155->FDatInicial150 = FRegistro->DT_INI.AsDateTime();
        // Only the file's first balance period gives opening balances.
        FImpECDRegI155->FProcessarSaldos = !FJaprocessou;
        // The flag follows file order, not the import range: a first period outside the range
        // still counts as the first, and later ones give no opening balances.
        FJaprocessou = true;
    } catch (const fw::ENError& e) {
        ErroNaLinha("I150", e);
    }
}

TVornImpECDRegI155::TVornImpECDRegI155(fw::TImporterFile& importerFile, TnConfigImpECD& config,
                                       fw::TRecords& lista)
    : TVornImpECDRegBase(importerFile, config) {
    auto& registro = TVornRegIFactory::CriarRegistroI155(lista);
    if (config.OnCarregarI155)
        registro.SetOnRead(config.OnCarregarI155);
    else
        registro.SetOnRead([this](fw::TImporterFile&, fw::TRecord&, bool&) { ProcessarI155(); });
    FRegistro.emplace(registro);
    if (!config.conexao) return;
    const auto inicio = fw::TnDMSQLDataSet(*config.conexao)
                            .PegarValorCampo("CFGEMPRESACTB", "DATAINICIALEXERC", "CODIGOEMPRESA = :pEmpresa",
                                             {fw::Variant(config.CodigoEmpresa)});
    // Without a configured start, both dates keep their default values.
    if (inicio.IsNull()) return;
    FDataInicialExerc = inicio.AsData();
    // A fiscal year starting on 15 March 2024 goes back to 1 March and then to 29 February 2024,
    // the date the opening balances take.
    FDataSaldoInicial = FDataInicialExerc.PrimeiroDiaMes().AddDias(-1);
}

void TVornImpECDRegI155::ProcessarI155() {
    ExigirBlocoZero("I155");
    // A period belongs to the import by its end date alone; its start may lie before the range.
    if (FDatFinal150 < FConfigImpECD.DataInicial || FDatFinal150 > FConfigImpECD.DataFinal) return;
    // Flushing comes before the line is handled, so what this line creates goes into the next
    // batch.
    if (FConfigImpECD.fabrica->Quantidade() > kLoteObjetosECD && FConfigImpECD.GravarObjetos)
        FConfigImpECD.GravarObjetos();
    try {
        const auto relacao = FConfigImpECD.ProcessarI050
                                 ? FConfigImpECD.ProcessarI050(FRegistro->COD_CTA.AsString())
                                 : TRecDadosRelac{};
        const std::int64_t centro =
            FConfigImpECD.ProcessarI100 ? FConfigImpECD.ProcessarI100(FRegistro->COD_CCUS.AsString()) : -1;
        // An unrelated account with no amounts to import is passed over quietly; one that would
        // give entries is an error.
        if (relacao.ContaCtb == 0) {
            // Its entries would leave the books unbalanced.
            if (DaLancamentos()) throw fw::ENError(ContaSemRelacao(FRegistro->COD_CTA.AsString()));
            return;
        }
        const auto conta = static_cast<std::int64_t>(relacao.ContaCtb);
        if (FConfigImpECD.ImportacaoWizard) GerarPlanoAnterior(conta, relacao);
        GerarLancamentos(conta, centro);
    } catch (const fw::ENError& e) {
        ErroNaLinha("I155", e);
    }
}

// These conditions mirror those in GerarLancamentos. Change both together, or an unrelated account
// with amounts would be skipped without an error.
bool TVornImpECDRegI155::DaLancamentos() const {
    const auto& r = *FRegistro;
    if (FConfigImpECD.ImportarSaldoInicial && FProcessarSaldos && !r.VL_SLD_INI.AsDecimal().IsZero())
        return true;
    return FConfigImpECD.ImportarLancamentos == TTipoImpLancamentoECD::tecdTotal &&
           (!r.VL_DEB.AsDecimal().IsZero() || !r.VL_CRED.AsDecimal().IsZero());
}

void TVornImpECDRegI155::GerarPlanoAnterior(std::int64_t conta, const TRecDadosRelac& relacao) {
    if (FConfigImpECD.NaoImportarDadosPlanoContaAnterior) return;
    const auto& r = *FRegistro;
    fw::TColuna* valor = nullptr;
    fw::TColuna* indicador = nullptr;
    fw::Data data;
    // The two modes read different balances. With TrocaEscritorio it is the closing balance of the
    // period ending the day before the fiscal year: for 1 January 2024, the one ending 31 December
    // 2023. Otherwise it is the opening balance of a period starting in the fiscal year's first
    // month, dated the day before that month.
    if (FConfigImpECD.TrocaEscritorio) {
        if (FDatFinal150 != FDataInicialExerc.AddDias(-1)) return;
        valor = &r.VL_SLD_FIN;
        indicador = &r.IND_DC_FIN;
        data = FDatFinal150;
    } else {
        if (FDatInicial150.PrimeiroDiaMes().AddDias(-1) != FDataSaldoInicial) return;
        valor = &r.VL_SLD_INI;
        indicador = &r.IND_DC_INI;
        data = FDataSaldoInicial;
    }
    if (valor->AsDecimal().IsZero()) return;
    // The map is asked first because rows of this run may already be in the database after a
    // flush; the query alone would take them for earlier data and refuse the account's next row.
    if (!FLstContaPlanoAnteriorSeq.contains(conta) && !ContaSemPlanoAnterior(conta)) return;
    // A missing key starts at 0, so the first row gets 1; a second file account related to the
    // same company account gets 2.
    const int sequencia = ++FLstContaPlanoAnteriorSeq[conta];
    PlanoAnteriorImportado linha{
        .CodigoEmpresa = FConfigImpECD.CodigoEmpresa,
        .CodigoEstab = FConfigImpECD.CodigoEstab,
        .ContaCtb = conta,
        .Sequencia = sequencia,
        .ClassifContaAnterior = TextoPlanoAnterior(relacao.ClassifContaAnterior, kMaxClassifPlanoAnterior,
                                                   "Sem Classificação no Arquivo"),
        .ContaCtbAnterior = CodigoNumerico(fw::Trim(relacao.ContaCtbAnterior)),
        .DescrContaAnterior = TextoPlanoAnterior(relacao.DescrContaAnterior, kMaxDescrPlanoAnterior,
                                                 "Sem Descrição no Arquivo"),
        .DataSaldo = data,
        .NaturSaldo = indicador->AsString() == "D" ? 1 : -1,
        .ValorSaldo = valor->AsDecimal()};
    // The row is queued even when texts are missing, with the fallbacks in their place; the
    // warning below does not hold it back.
    FConfigImpECD.fabrica->Objetos().push_back(std::move(linha));
    const bool faltante = fw::Trim(relacao.ClassifContaAnterior).empty() ||
                          fw::Trim(relacao.ContaCtbAnterior).empty() ||
                          fw::Trim(relacao.DescrContaAnterior).empty();
    if (faltante && FConfigImpECD.mensagens)
        FConfigImpECD.mensagens->AddAviso(
            fmt::format("Conta {} importada com informações faltantes do plano anterior. Verifique.", conta));
}

bool TVornImpECDRegI155::ContaSemPlanoAnterior(std::int64_t conta) {
    const bool existe = fw::TnDMSQLDataSet(*FConfigImpECD.conexao)
                            .PegarTemRegistro("PLANOESPECPLANOANTERIOR", "CONTACTB",
                                              "CODIGOEMPRESA = :pEmpresa AND CODIGOESTAB = :pEstab AND "
                                              "CONTACTB = :pConta",
                                              {fw::Variant(FConfigImpECD.CodigoEmpresa),
                                               fw::Variant(FConfigImpECD.CodigoEstab), fw::Variant(conta)});
    // insert reports true the first time alone, which keeps the warning to one per account however
    // many lines repeat it.
    if (existe && FLstContaMsg.insert(conta).second && FConfigImpECD.mensagens)
        FConfigImpECD.mensagens->AddAviso(
            "Não foram importados dados para o Registro I157, pois existem informações inseridas "
            "anteriormente. "
            "Caso seja necessário manutenção nos dados, utilizar a rotina ECD - Manutenção de Dados do Plano "
            "de Contas Anterior (I157).");
    return !existe;
}

// A line gives up to three one-sided entries. With opening balance 100 D, debits 50 and credits
// 30, they are a debit of 100 on the opening date, then a debit of 50 and a credit of 30 on the
// period's last day. The opening entry does not depend on entries being taken as totals.
void TVornImpECDRegI155::GerarLancamentos(std::int64_t conta, std::int64_t centro) {
    const auto& r = *FRegistro;
    if (FConfigImpECD.ImportarSaldoInicial && FProcessarSaldos && !r.VL_SLD_INI.AsDecimal().IsZero())
        NovoLancamento(conta, centro, r.IND_DC_INI.AsString() == "D", r.VL_SLD_INI.AsDecimal(),
                       FDataSaldoInicial, "Lançamento Saldo Inicial", true);
    if (FConfigImpECD.ImportarLancamentos != TTipoImpLancamentoECD::tecdTotal) return;
    if (!r.VL_DEB.AsDecimal().IsZero())
        NovoLancamento(conta, centro, true, r.VL_DEB.AsDecimal(), FDatFinal150, {});
    if (!r.VL_CRED.AsDecimal().IsZero())
        NovoLancamento(conta, centro, false, r.VL_CRED.AsDecimal(), FDatFinal150, {});
}

void TVornImpECDRegI155::NovoLancamento(std::int64_t conta, std::int64_t centro, bool debito,
                                        const fw::Decimal& valor, fw::Data data, std::string complemento,
                                        bool abertura) {
    auto& lcto = FConfigImpECD.fabrica->NovoLctoCtb();
    lcto.AberturaExercicio = abertura;
    lcto.CodigoEmpresa = FConfigImpECD.CodigoEmpresa;
    lcto.CodigoEstab = FConfigImpECD.CodigoEstab;
    lcto.DataLctoCtb = data;
    (debito ? lcto.ContaCtbDeb : lcto.ContaCtbCred) = conta;
    lcto.ValorLctoCtb = valor;
    lcto.ComplHist = std::move(complemento);
    // The cost-centre entry repeats the account and value, with the side as a sign: 1 for debit,
    // -1 for credit.
    if (centro != -1)
        FConfigImpECD.fabrica->NovoLctoGer({.CodigoCentroCusto = centro,
                                            .NaturLctoCtb = debito ? 1 : -1,
                                            .ContaCtb = conta,
                                            .ValorLctoGer = valor});
}

} // namespace vorn::ecd
