import { render } from 'preact';
import { App } from './shell/App';
import { storeServices } from './shell/store_services';
import './shell/styles.css';

const root = document.getElementById('app');
if (root) {
  root.textContent = '';
  render(<App services={storeServices()} />, root);
}
