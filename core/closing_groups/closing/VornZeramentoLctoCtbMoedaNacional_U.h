#pragma once
// The closing in the national currency: the closing and transfer rows are journal entries with origin "ZZ"
// at the base date, posted through the installation's journal-entry module (import mode, no cost-centre
// or activity split, applied by the closing in batches). One pass per company over the establishments the
// user chose. After a company it opens the users' next posting window and moves an IFRS company's
// fiscal-year period to the closing state.

#include "core/closing_groups/closing/VornZeramentoLctoCtbBase_U.h"
#include "entries/managerial_balances/LoteSaldoCtb.h"

#include <optional>

namespace fw {
class TnDMClientDataSet;
}

namespace vorn {

class TVornZeramentoLctoCtbMoedaNacional : public TVornZeramentoLctoCtbBase {
public:
    explicit TVornZeramentoLctoCtbMoedaNacional(fw::Sessao& sessao);
    // noexcept as the base's, though the bulk write held in FLote may throw when it ends.
    ~TVornZeramentoLctoCtbMoedaNacional() noexcept override;

    // The instance tag of the journal-entry module of a run.
    static constexpr const char* kTagZeramento = "Zeramento";

protected:
    std::string PegarSqlEstabMoeda() override;
    std::string PegarEstabSaldo(int codigoEstab) override;
    int GravarLctos(std::string_view mensagem) override;
    void DescartarLctos() override;
    void Preparar() override;
    void ZerarConta(int natureza) override;
    void TransferirResultado(bool lucro) override;
    void GerarNovoPeriodoUsuario(int empresa) override;
    void AtualizarStatusExercicio() override;
    void Finalizar() override;
    void AbrirPassagem(std::size_t qtdSaldos) override;
    void ConcluirPassagem() override;

private:
    struct TLinhaZeramento {
        std::optional<std::int64_t> Debito;
        std::optional<std::int64_t> Credito;
        std::optional<int> Historico;
        std::string Complemento;
    };
    void PostarLinha(const TLinhaZeramento& linha, const fw::Decimal& valor);
    fw::TnDMClientDataSet& ModuloLcto();

    fw::TnDMClientDataSet* FDMLctoCtb = nullptr;
    // The pass's keys, drawn at once, and the bulk write of their stored balances.
    std::optional<LoteSaldoCtb> FLote;
    std::int64_t FProximaChave = 0;
    std::int64_t FUltimaChave = 0;
    fw::PtrDM FDMDefLctoUsu;
    std::string FClasseLctoCtb;
};

} // namespace vorn
