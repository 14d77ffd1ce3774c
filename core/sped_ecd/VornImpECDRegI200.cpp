/*
 * Imports the file's transactions, turning their debit and credit lines into accounting entries.
 * The transaction line picks a free number and hands it, with the date, value and type, to the
 * line handler, which stamps them on what it creates. A line either opens a new entry or fills the
 * empty side of the current one, so the order of lines in the file shapes the result. Accounts,
 * cost centres and history texts come from the configuration's hooks, so those records must have
 * been read first. Queued objects are flushed between transactions.
 */
#include "core/sped_ecd/VornImpECDRegI200.h"

#include "core/sped_ecd/ImpFabricaECD.h"
#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/db/RotinasSQL.h"

#include <fmt/format.h>

#include <charconv>

namespace vorn::ecd {

namespace {

constexpr std::size_t kMaxComplemento = 299;

// The whole text must be a number: "12A" gives none, and neither does an empty text, which
// from_chars rejects.
std::optional<int> Inteiro(const std::string& texto) {
    int v = 0;
    const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), v);
    if (erro != std::errc{} || fim != texto.data() + texto.size()) return std::nullopt;
    return v;
}

} // namespace

TVornImpECDRegI200::TVornImpECDRegI200(fw::TImporterFile& importerFile, TnConfigImpECD& config)
    : TVornImpECDRegBase(importerFile, config) {
    auto& registro = TVornRegIFactory::CriarRegistroI200(importerFile.GetRecords());
    FImpECDRegI250 = std::make_unique<TVornImpECDRegI250>(importerFile, config, registro.GetRecords());
    registro.SetOnRead([this](fw::TImporterFile&, fw::TRecord&, bool&) { ProcessarI200(); });
    FRegistro.emplace(registro);
}

void TVornImpECDRegI200::ProcessarI200() {
    ExigirBlocoZero("I200");
    // Must run before the fields below are overwritten, since they still describe the previous
    // transaction.
    ConferirPartidas();
    FImpECDRegI250->FPartidas = 0;
    try {
        // A number is taken for every transaction line, even one dated outside the import range,
        // so the numbers of imported entries may have gaps.
        FImpECDRegI250->FTransacaoCtb = ProximaTransacao();
        FImpECDRegI250->FNumeroLcto = FRegistro->NUM_LCTO.AsString();
        FImpECDRegI250->FLinhaI200 = ImporterFile.NumeroLinha();
        FImpECDRegI250->FValorI200 = FRegistro->VL_LCTO.AsDecimal();
        FImpECDRegI250->FDataLctoCtb = FRegistro->DT_LCTO.AsDateTime();
        FImpECDRegI250->FTipoLancamento = FRegistro->IND_LCTO.AsString();
    } catch (const fw::ENError& e) {
        ErroNaLinha("I200", e);
    }
}

void TVornImpECDRegI200::ConferirPartidas() const {
    const auto& i250 = *FImpECDRegI250;
    if (i250.FLinhaI200 == 0 || i250.FPartidas > 0) return;
    // Transactions outside the range are not imported, so having no lines is no error there.
    if (i250.FDataLctoCtb < FConfigImpECD.DataInicial || i250.FDataLctoCtb > FConfigImpECD.DataFinal) return;
    throw fw::ENError(
        fmt::format("Registro I200, linha {}: o lançamento {} de {} não tem partidas (registros I250).",
                    i250.FLinhaI200, i250.FNumeroLcto, i250.FDataLctoCtb.ToString()));
}

// Numbers in file order, skipping those the company's entries already use.
std::int64_t TVornImpECDRegI200::ProximaTransacao() {
    // The database is asked once, at the first transaction; after that the numbers come from
    // memory, which also covers entries still in the queue.
    if (FPrimeira) {
        FPrimeira = false;
        fw::Conexao& con = *FConfigImpECD.conexao;
        const fw::Valores empresa{fw::Variant(FConfigImpECD.CodigoEmpresa)};
        FSequencia = fw::TnDMSQLDataSet(con).PegarCodigoVago(
            "LCTOCTB", "TRANSCTB", "CODIGOEMPRESA = :pEmpresa", FSequencia + 1, 0, empresa);
        auto usadas =
            fw::ExecutarSQL(con,
                            "SELECT DISTINCT L.TRANSCTB FROM LCTOCTB L WHERE L.CODIGOEMPRESA = :pEmpresa "
                            "AND L.TRANSCTB >= :pTransacao ORDER BY L.TRANSCTB",
                            {fw::Variant(FConfigImpECD.CodigoEmpresa), fw::Variant(FSequencia)});
        for (usadas->First(); !usadas->Eof(); usadas->Next())
            FTransacoesUsadas.push_back(usadas->FieldByName("TRANSCTB").AsInt64());
    } else {
        ++FSequencia;
    }
    // Works in one forward pass because the used numbers are distinct and ascending. With 6 vacant
    // and 7 and 8 used, the calls give 6, 9 and 10: the second steps to 7, finds it used, then 8,
    // and stops at 9.
    while (FProximaUsada < FTransacoesUsadas.size() && FTransacoesUsadas[FProximaUsada] <= FSequencia) {
        if (FTransacoesUsadas[FProximaUsada] == FSequencia) ++FSequencia;
        ++FProximaUsada;
    }
    return FSequencia;
}

TVornImpECDRegI250::TVornImpECDRegI250(fw::TImporterFile& importerFile, TnConfigImpECD& config,
                                       fw::TRecords& lista)
    : TVornImpECDRegBase(importerFile, config) {
    auto& registro = TVornRegIFactory::CriarRegistroI250(lista);
    registro.SetOnRead([this](fw::TImporterFile&, fw::TRecord&, bool&) { ProcessarI250(); });
    FRegistro.emplace(registro);
}

void TVornImpECDRegI250::ProcessarI250() {
    ExigirBlocoZero("I250");
    // Counted before the date test and before anything can fail, so ConferirPartidas sees every
    // line that was read.
    ++FPartidas;
    if (FDataLctoCtb < FConfigImpECD.DataInicial || FDataLctoCtb > FConfigImpECD.DataFinal) return;
    auto& fabrica = *FConfigImpECD.fabrica;
    // Batches fall between transactions, so the lines of one go to the database together.
    if (fabrica.Quantidade() > kLoteObjetosECD &&
        (!fabrica.Atual() || fabrica.Atual()->TransCtb != FTransacaoCtb)) {
        if (FConfigImpECD.GravarObjetos) FConfigImpECD.GravarObjetos();
        fabrica.LimparReferencias();
    }
    try {
        const auto& r = *FRegistro;
        const auto relacao = FConfigImpECD.ProcessarI050 ? FConfigImpECD.ProcessarI050(r.COD_CTA.AsString())
                                                         : TRecDadosRelac{};
        const std::int64_t centro =
            FConfigImpECD.ProcessarI100 ? FConfigImpECD.ProcessarI100(r.COD_CCUS.AsString()) : -1;
        // Leaving the line out would import its transaction unbalanced.
        if (relacao.ContaCtb == 0) throw fw::ENError(ContaSemRelacao(r.COD_CTA.AsString()));
        const auto conta = static_cast<std::int64_t>(relacao.ContaCtb);
        const auto valor = r.VL_DC.AsDecimal();
        const auto indicador = r.IND_DC.AsString();
        const bool debito = indicador == "D";
        // Must come before FOldIND_DC is updated below, as it compares this line's side with that
        // of the line before.
        auto& lcto = LancamentoDaLinha(valor, indicador);
        lcto.TransCtb = FTransacaoCtb;
        lcto.NumeroLcto = FNumeroLcto;
        lcto.LinhaI200 = FLinhaI200;
        lcto.ValorI200 = FValorI200;
        // On a completed entry this moves on to the second line, and the complement below likewise
        // becomes that line's text.
        lcto.UltimaLinha = ImporterFile.NumeroLinha();
        lcto.CodigoEmpresa = FConfigImpECD.CodigoEmpresa;
        lcto.CodigoEstab = FConfigImpECD.CodigoEstab;
        lcto.DataLctoCtb = FDataLctoCtb;
        (debito ? lcto.ContaCtbDeb : lcto.ContaCtbCred) = conta;
        lcto.ComplHist = Complemento();
        lcto.ValorLctoCtb = valor;
        lcto.CodigoOrigLctoCtb = FTipoLancamento == "E" ? "ZZ" : "IP";
        // Made per line rather than per entry, so an entry completed by a second line can have one
        // for each side.
        if (centro != -1)
            fabrica.NovoLctoGer({.CodigoCentroCusto = centro,
                                 .NaturLctoCtb = debito ? 1 : -1,
                                 .ContaCtb = conta,
                                 .ValorLctoGer = valor});
        FOldIND_DC = indicador;
    } catch (const fw::ENError& e) {
        ErroNaLinha("I250", e);
    }
}

// The line completes the current entry when it is the other side, of the same transaction, date and value.
LctoCtbImportado& TVornImpECDRegI250::LancamentoDaLinha(const fw::Decimal& valor,
                                                        const std::string& indicador) {
    auto& fabrica = *FConfigImpECD.fabrica;
    auto* atual = fabrica.Atual();
    // Debit 100 then credit 100 become one entry with both accounts. Debit 100, credit 60 and
    // credit 40 stay three one-sided entries, since each value differs from the one before. An
    // entry with both sides filled is never reused, so a repeated pair opens a new one.
    const bool completa = atual && atual->TransCtb == FTransacaoCtb && atual->DataLctoCtb == FDataLctoCtb &&
                          atual->ValorLctoCtb == valor && indicador != FOldIND_DC &&
                          (atual->ContaCtbDeb == 0 || atual->ContaCtbCred == 0);
    return completa ? *atual : fabrica.NovoLctoCtb();
}

// The history's text, a blank and the line's own text, kept as the file has them: they travel as bound
// values, so no character needs escaping.
std::string TVornImpECDRegI250::Complemento() const {
    std::string historico;
    // A code that is missing, negative or not a number leaves the history empty, and the result
    // then begins with the blank. With history "Pagamento" and line text "NF 5" it is "Pagamento
    // NF 5".
    if (const auto codigo = Inteiro(FRegistro->COD_HIST_PAD.AsString());
        codigo && *codigo >= 0 && FConfigImpECD.ProcessarI075)
        historico = FConfigImpECD.ProcessarI075(*codigo);
    return fw::CortarUTF8(historico + " " + FRegistro->HIST.AsString(), kMaxComplemento);
}

} // namespace vorn::ecd
