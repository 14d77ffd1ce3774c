/*
 * Deals out the lines of a programmed entry one per call into the entry dataset, and copies a
 * posted entry over the months of a period. The lines are read once and kept under their company
 * and code, with linha_ as the cursor that VerificarCarregarDados advances and VerificarSequencia
 * tests. Both jobs write to the dataset given to SetCdsLctoProg, which must outlive its use here
 * because only a pointer is held.
 */
#include "framework/accounting/TnUtilControleLctoPadrao.h"

#include "framework/base/Erros.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

namespace fw {
namespace {

// A field the dataset lacks is skipped, so datasets with fewer columns can be used.
void DefinirSeExisteTnUtilControleLctoPadrao(TnClientDataSet& ds, const char* campo, const Variant& valor) {
    if (auto* f = ds.FindField(campo)) f->SetValue(valor);
}

} // namespace

TnUtilControleLctoPadrao::TnUtilControleLctoPadrao(Sessao& sessao)
    : TnUtilControleLctoPadrao(sessao.GetConexao()) {}

void TnUtilControleLctoPadrao::LimparChaveOld() {
    empresaOld_ = 0;
    codigoOld_ = 0;
    linhas_.clear();
    linha_ = 1;
}

bool TnUtilControleLctoPadrao::VerificarSequencia() const {
    // False before the first load and after the last. With 3 lines, linha_ is 2 after the first
    // call (true) and 4 after the third (false).
    return !linhas_.empty() && linha_ > 1 && linha_ <= static_cast<int>(linhas_.size());
}

void TnUtilControleLctoPadrao::VerificarCarregarDados() {
    if (!cds_) throw ENError("Nenhum conjunto de lançamentos informado para o lançamento programado");
    // The lines are not read again while the key stays the same, so changes to the template are
    // seen only after LimparChaveOld or a change of key.
    if (empresa_ != empresaOld_ || codigoLctoProg_ != codigoOld_ || linhas_.empty()) {
        LimparChaveOld();
        const auto rs =
            ExecutarSQL(con_,
                        "SELECT CONTACTBDEB, CONTACTBCRED, CODIGOHISTCTB, COMPLHIST, VALORLCTOCTB, "
                        "CODIGOESTAB FROM TABLCTOCTBPROGESPECDET WHERE CODIGOEMPRESA = :pEmpresa "
                        "AND CODIGOLCTOPROG = :pCodigo ORDER BY SEQUENCIA",
                        {empresa_, codigoLctoProg_});
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            linhas_.push_back({.contaDeb = rs->Valor(i, 0),
                               .contaCred = rs->Valor(i, 1),
                               .historico = rs->Valor(i, 2),
                               .complemento = rs->Valor(i, 3),
                               .valor = rs->Valor(i, 4),
                               .estab = rs->Valor(i, 5).IsNull() ? 0 : rs->Valor(i, 5).AsInt()});
        if (linhas_.empty())
            throw ENError(fmt::format("Lançamento programado {} não possui linhas na empresa {}",
                                      codigoLctoProg_, empresa_));
        // The key is recorded only once there are lines, so a failed read is tried again on the
        // next call.
        empresaOld_ = empresa_;
        codigoOld_ = codigoLctoProg_;
    }
    if (linha_ > static_cast<int>(linhas_.size())) linha_ = 1;
    const auto& l = linhas_[static_cast<std::size_t>(linha_ - 1)];
    auto& ds = *cds_;
    // A row already being inserted or edited stays in that state, keeping what was typed into it.
    if (!ds.EmEdicao()) ds.Edit();
    DefinirSeExisteTnUtilControleLctoPadrao(ds, "CODIGOLCTOPROG", codigoLctoProg_);
    DefinirSeExisteTnUtilControleLctoPadrao(ds, "CONTACTBDEB", l.contaDeb);
    DefinirSeExisteTnUtilControleLctoPadrao(ds, "CONTACTBCRED", l.contaCred);
    DefinirSeExisteTnUtilControleLctoPadrao(ds, "CODIGOHISTCTB", l.historico);
    DefinirSeExisteTnUtilControleLctoPadrao(ds, "COMPLHIST", l.complemento);
    DefinirSeExisteTnUtilControleLctoPadrao(ds, "VALORLCTOCTB", l.valor);
    if (l.estab >= 1) DefinirSeExisteTnUtilControleLctoPadrao(ds, "CODIGOESTAB", l.estab);
    // Advanced last: if a write above raises, the next call offers the same line again.
    ++linha_;
}

int TnUtilControleLctoPadrao::GerarLancamentosPeriodo() {
    if (replicando_ || !cds_ || !(lancaProg_ || gerarPeriodo_) || dataIni_.IsNull() || dataFim_.IsNull())
        return 0;
    auto& ds = *cds_;
    if (ds.IsEmpty()) return 0;
    // The copies' own posts come back here through the screen's after-post.
    replicando_ = true;
    // Clears the flag on every way out, exceptions included; left on, it would make all later
    // calls return 0.
    struct Fim {
        bool& flag;
        ~Fim() { flag = false; }
    } fim{replicando_};

    // Taken before the first Append, which moves the dataset off the posted row.
    std::vector<std::pair<std::string, Variant>> origem;
    for (auto& f : ds.Fields())
        if (!f.Calculado() && f.Nome() != "CHAVELCTOCTB" && f.Nome() != "TRANSCTB")
            origem.emplace_back(f.Nome(), f.Value());
    const Data dataOrigem = ds.FieldByName("DATALCTOCTB").AsData();
    const int dia = (dataLanc_.IsNull() ? dataOrigem : dataLanc_).Dia();
    int copias = 0;
    // Steps by the first day of each month so that a short month does not shift the later ones. An
    // entry of January 31 with a period from January 15 to April 30 gives the last day of
    // February, March 31 and April 30: three copies.
    for (Data mes = dataIni_.PrimeiroDiaMes(); mes <= dataFim_; mes = mes.IncMonth(1)) {
        const Data data(mes.Ano(), mes.Mes(), std::min(dia, DiasNoMes(mes.Ano(), mes.Mes())));
        // The first and last months can fall out too: day 10 in a period starting on the 15th
        // gives no copy for that first month.
        if (data < dataIni_ || data > dataFim_ || data.PrimeiroDiaMes() == dataOrigem.PrimeiroDiaMes())
            continue;
        ds.Append();
        // A copy of the row just posted: fields the screen's rules closed take the posted values too.
        for (const auto& [campo, valor] : origem)
            GravarAutomatico(ds.FieldByName(campo), valor);
        // The date and the options must follow the copied fields, which would otherwise overwrite
        // them with the posted values.
        ds.FieldByName("DATALCTOCTB").SetValue(data);
        if (estab_ != 0) DefinirSeExisteTnUtilControleLctoPadrao(ds, "CODIGOESTAB", estab_);
        if (!lote_.empty()) DefinirSeExisteTnUtilControleLctoPadrao(ds, "CODIGOLOTECTB", lote_);
        if (!tipo_.empty()) DefinirSeExisteTnUtilControleLctoPadrao(ds, "TIPOLANCAMENTO", tipo_);
        if (!numeroDocumento_.empty())
            DefinirSeExisteTnUtilControleLctoPadrao(ds, "NUMERODCTO", numeroDocumento_);
        ds.Post();
        ++copias;
    }
    return copias;
}

TnUtilControleLctoPadrao& ControleLctoPadrao(Sessao& sessao) {
    return sessao.Servico<TnUtilControleLctoPadrao>();
}

TnUtilControleLctoPadrao& ControleLctoPadrao() {
    return ControleLctoPadrao(SessaoAtual());
}

} // namespace fw
