interface Item {
  readonly id: number;
  name: string;
}

export class Store<T extends Item> {
  private items: T[] = [];

  add(item: T): void {
    this.items.push(item); // keep it
  }

  find(id: number): T | undefined {
    return this.items.find((x) => x.id === id);
  }
}

type Key = keyof Item;
