#include "entries/journal/LancadorTabelaContabil.h"

#include "entries/journal/ChaveLctoCtb.h"
#include "entries/journal/ChavesSaldosEmLote.h"
#include "entries/journal/ModuloLctoParaLancar.h"
#include "framework/accounting/ControleTransacao.h"
#include "framework/accounting/TnDMRegraBaseCalculo.h"
#include "framework/accounting/TnUtilSPEDContabil.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/session/Sessao.h"

#include <algorithm>
#include <optional>

namespace vorn {

namespace {

// Keys drawn at once for a bulk run: a bounded gap when the run ends or another writer draws between.
constexpr std::size_t kBlocoChavesLancador = 1'000;

bool UnilateralLancador(const LinhaLancamento& l) {
    return (l.contaDebito == 0) != (l.contaCredito == 0);
}

std::string SemBarrasLancador(std::string texto) {
    std::erase(texto, '|');
    return texto;
}

// The partner's '|' count only when the line's own complement holds one.
bool MesmoComplemento(const LinhaLancamento& linha, const LinhaLancamento& parceira) {
    if (linha.complemento.find('|') != std::string::npos) return linha.complemento == parceira.complemento;
    return linha.complemento == SemBarrasLancador(parceira.complemento);
}

} // namespace

LancadorTabelaContabil::LancadorTabelaContabil(fw::Sessao& sessao, std::string tag)
    : sessao_(sessao), tag_(std::move(tag)) {}

LancadorTabelaContabil::~LancadorTabelaContabil() {
    lote_.reset();
    if (modulo_) fw::DestruirDM(classe_, tag_);
}

std::map<std::int64_t, std::vector<LinhaTabelaContabil>>
LancadorTabelaContabil::CarregarTabelas(fw::Sessao& sessao, int empresa) {
    const auto rs =
        fw::ExecutarSQL(sessao.GetConexao(),
                        "select CODIGOTABCTBFIS, SEQ, NATURLCTOCTB, CONTACTB, CODIGOHISTCTB, COMPLHISTCTB, "
                        "REGRAVALORLCTOCTB from TABELACTBFISLCTOCTB where CODIGOEMPRESA = :pEmpresa "
                        "order by CODIGOTABCTBFIS, REGRAVALORLCTOCTB, SEQ",
                        {fw::Variant(empresa)});
    std::map<std::int64_t, std::vector<LinhaTabelaContabil>> tabelas;
    for (const auto& l : rs->Linhas())
        tabelas[l[0].AsInt64()].push_back({.tabela = l[0].AsInt64(),
                                           .seq = l[1].AsInt(),
                                           .natureza = l[2].IsNull() ? 0 : l[2].AsInt(),
                                           .conta = l[3].IsNull() ? 0 : l[3].AsInt64(),
                                           .historico = l[4],
                                           .complemento = l[5].IsNull() ? std::string() : l[5].AsString(),
                                           .regra = l[6].IsNull() ? std::string() : l[6].AsString()});
    return tabelas;
}

fw::Decimal LancadorTabelaContabil::CalcularRegra(const std::string& regra,
                                                  const std::map<std::string, fw::Decimal>& variaveis) {
    fw::TnDMRegraBaseCalculo modulo;
    modulo.RegistrarFIS(variaveis);
    return modulo.ExecutarFormulaFIS(regra);
}

std::vector<LinhaLancamento> LancadorTabelaContabil::Agrupar(const std::vector<LinhaLancamento>& linhas) {
    std::vector<LinhaLancamento> resultado;
    resultado.reserve(linhas.size());
    for (const auto& linha : linhas) {
        if (!UnilateralLancador(linha)) {
            resultado.push_back(linha);
            continue;
        }
        const bool debito = linha.contaDebito != 0;
        std::vector<std::size_t> parceiras;
        for (std::size_t i = 0; i < resultado.size(); ++i) {
            const auto& r = resultado[i];
            const bool ladoLivre = debito ? r.contaDebito == 0 : r.contaCredito == 0;
            if (ladoLivre && r.valor == linha.valor && r.historico == linha.historico) parceiras.push_back(i);
        }
        if (parceiras.size() == 1 && MesmoComplemento(linha, resultado[parceiras.front()])) {
            auto& parceira = resultado[parceiras.front()];
            if (debito)
                parceira.contaDebito = linha.contaDebito;
            else
                parceira.contaCredito = linha.contaCredito;
            continue;
        }
        resultado.push_back(linha);
    }
    return resultado;
}

fw::TnDMClientDataSet& LancadorTabelaContabil::Modulo() {
    if (modulo_) return *modulo_;
    classe_ = fw::PegarNomeClasseLctoCtb(true);
    auto& dm = PrepararModuloLctoParaLancar(classe_, tag_);
    modulo_ = &dm;
    return dm;
}

void LancadorTabelaContabil::Descartar() {
    if (!modulo_) return;
    auto& ds = modulo_->CDS();
    if (ds.EmEdicao()) ds.Cancel();
    ds.CancelUpdates();
    ds.EmptyDataSet();
}

void LancadorTabelaContabil::SaldosEmLote(std::size_t origens) {
    lote_ = std::make_unique<ChavesSaldosEmLote>(sessao_.GetConexao());
    origensRestantes_ = origens;
}

void LancadorTabelaContabil::Concluir() {
    const auto lote = std::move(lote_);
    origensRestantes_ = 0;
    if (lote) lote->Concluir();
}

// In bulk, a block is sized for the rows still to come.
std::vector<std::int64_t> LancadorTabelaContabil::ChavesNovas(int empresa, std::size_t quantas) {
    if (!lote_)
        return ProximasChavesLctoCtb(sessao_.GetConexao(), empresa, static_cast<std::int64_t>(quantas));
    const auto bloco = std::min(quantas * std::max<std::size_t>(origensRestantes_, 1), kBlocoChavesLancador);
    if (origensRestantes_ > 0) --origensRestantes_;
    return lote_->Tomar(empresa, quantas, bloco);
}

std::vector<std::int64_t>
LancadorTabelaContabil::Lancar(const OrigemLancamento& origem,
                               const std::function<void(const std::vector<std::int64_t>&)>& depois) {
    sessao_.ExigirEmpresa(origem.empresa);
    auto& con = sessao_.GetConexao();
    auto& ds = Modulo().CDS();
    const auto linhas = Agrupar(origem.linhas);
    // Drawn before the row's savepoint: a bulk write opened or extended for them holds a savepoint of its
    // own.
    const auto novas =
        linhas.empty() ? std::vector<std::int64_t>{} : ChavesNovas(origem.empresa, linhas.size());
    std::vector<std::int64_t> chaves;
    try {
        fw::Transacao savepoint(con);
        std::optional<std::int64_t> transacao;
        auto& sped = fw::ControleSPEDContabil(sessao_);
        sped.SetCodigoEmpresa(origem.empresa);
        sped.SetDataFinal(origem.data);
        if (sped.GetEhOpSPEDCtb() && !linhas.empty())
            transacao = fw::PegarProximaTransacao(con, origem.empresa);
        for (std::size_t i = 0; i < linhas.size(); ++i) {
            const auto& l = linhas[i];
            ds.Append();
            const auto definir = [&ds](const char* campo, const fw::Variant& v) {
                ds.FieldByName(campo).SetValue(v);
            };
            const auto chave = novas[i];
            definir("CODIGOEMPRESA", fw::Variant(origem.empresa));
            definir("CHAVELCTOCTB", fw::Variant(chave));
            definir("CODIGOESTAB", fw::Variant(origem.estab));
            definir("DATALCTOCTB", fw::Variant(origem.data));
            definir("CHAVEORIGEM", fw::Variant(origem.chaveOrigem));
            definir("CONTACTBDEB", l.contaDebito ? fw::Variant(l.contaDebito) : fw::Variant());
            definir("CONTACTBCRED", l.contaCredito ? fw::Variant(l.contaCredito) : fw::Variant());
            definir("VALORLCTOCTB", fw::Variant(l.valor));
            definir("TIPOLANCAMENTO", fw::Variant("LN"));
            definir("CODIGOORIGLCTOCTB", fw::Variant(origem.codigoOrigem));
            definir("CODIGOHISTCTB", l.historico);
            definir("COMPLHIST", l.complemento.empty() ? fw::Variant() : fw::Variant(l.complemento));
            if (transacao) definir("TRANSCTB", fw::Variant(*transacao));
            ds.Post();
            chaves.push_back(chave);
        }
        if (ds.ChangeCount() > 0) modulo_->Provider().ApplyUpdates(ds, 0);
        // The keys as saved: the module gives an entry another key when the one drawn was already taken.
        chaves.clear();
        for (ds.First(); !ds.Eof(); ds.Next())
            chaves.push_back(ds.FieldByName("CHAVELCTOCTB").AsInt64());
        ds.EmptyDataSet();
        depois(chaves);
        savepoint.Confirmar();
    } catch (...) {
        Descartar();
        throw;
    }
    return chaves;
}

} // namespace vorn
